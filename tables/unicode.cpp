#include "unicode.h"

#include <array>
#include <cstring>

#include "nonspacing_marks.h"

namespace orvanel {
namespace {

// Unicode code points of the cp1251 bytes 0x80 to 0xBF; 0xC0 to 0xFF are the
// contiguous Cyrillic letters U+0410 to U+044F.
constexpr std::array<char16_t, 64> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

// cp1251 byte of every BMP code point; 0 where cp1251 has none (U+0000
// itself never reaches the lookup).
const std::array<unsigned char, 0x10000>& ReverseTable() {
  static const auto table = [] {
    std::array<unsigned char, 0x10000> bytes{};
    for (int b = 1; b <= 0xFF; ++b)
      bytes[Cp1251ToUnicode(static_cast<unsigned char>(b))] = static_cast<unsigned char>(b);
    return bytes;
  }();
  return table;
}

// Whether cp lies below the first mark (U+0300) or between the combining
// diacritics and the Cyrillic marks (U+0370 to U+0482): where nearly every
// character of a cp1251 text lies, and where no mark and no surrogate is.
constexpr bool InMarkFreeRange(char32_t cp) { return cp < 0x0300 || (cp >= 0x0370 && cp < 0x0483); }

// Every combining mark that takes no space of its own, from the generated
// table of the whole BMP; only what lies outside the mark-free ranges and
// the combining diacritics (U+0300 to U+036F) needs the table's search.
inline bool IsCombiningMark(char32_t cp) {
  if (InMarkFreeRange(cp)) return false;
  return cp <= 0x036F || IsNonspacingMark(cp);
}

// The precomposed letters of cp1251 that a base letter and a combining mark
// can form: breve (U+0306), diaeresis (U+0308), acute (U+0301).
std::optional<char16_t> Compose(char32_t base, char32_t mark) {
  struct Pair {
    char16_t base, mark, composed;
  };
  static constexpr Pair kPairs[] = {
      {0x0418, 0x0306, 0x0419}, {0x0438, 0x0306, 0x0439},  // Й й
      {0x0423, 0x0306, 0x040E}, {0x0443, 0x0306, 0x045E},  // Ў ў
      {0x0415, 0x0308, 0x0401}, {0x0435, 0x0308, 0x0451},  // Ё ё
      {0x0406, 0x0308, 0x0407}, {0x0456, 0x0308, 0x0457},  // Ї ї
      {0x0413, 0x0301, 0x0403}, {0x0433, 0x0301, 0x0453},  // Ѓ ѓ
      {0x041A, 0x0301, 0x040C}, {0x043A, 0x0301, 0x045C},  // Ќ ќ
  };
  for (const auto& p : kPairs)
    if (p.base == base && p.mark == mark) return p.composed;
  return std::nullopt;
}

// Decodes the code point at units[i], advancing i; a lone surrogate is
// returned as it is.
char32_t NextCodePoint(std::u16string_view units, std::size_t& i) {
  char32_t c = units[i++];
  if (c >= 0xD800 && c <= 0xDBFF && i < units.size() && units[i] >= 0xDC00 && units[i] <= 0xDFFF) {
    c = 0x10000 + ((c - 0xD800) << 10) + (units[i++] - 0xDC00);
  }
  return c;
}

using ReverseTableRef = const std::array<unsigned char, 0x10000>&;

// The cp1251 byte of the character cp, or of cp joined with the combining
// mark after it (*mark, when one follows) where cp1251 has the composed
// letter, which sets joined. 0 where cp1251 has no byte, as for a mark with
// nothing to join. The one rule of every conversion into cp1251.
unsigned char Cp1251ByteOf(ReverseTableRef reverse, char32_t cp, const char32_t* mark, bool& joined) {
  joined = false;
  if (mark) {
    if (auto composed = Compose(cp, *mark)) {
      cp = *composed;
      joined = true;
    }
  }
  if (IsCombiningMark(cp)) return 0;
  return cp <= 0xFFFF ? reverse[cp] : 0;
}

// The strict conversion into cp1251, writing at to and advancing it;
// false at the first character cp1251 lacks or at a zero unit.
bool ConvertInto(char*& to, std::u16string_view units) {
  const auto& reverse = ReverseTable();
  std::size_t i = 0;
  while (i < units.size() && units[i] != 0) {
    const char32_t cp = NextCodePoint(units, i);
    const char32_t next = i < units.size() ? units[i] : 0;
    bool joined = false;
    const unsigned char byte = Cp1251ByteOf(reverse, cp, IsCombiningMark(next) ? &next : nullptr, joined);
    if (joined) ++i;
    if (byte == 0) return false;
    *to++ = static_cast<char>(byte);
  }
  return i == units.size();
}

// Writes the UTF-8 form of a code point at to; returns its length, 1 to 4.
std::size_t EncodeUtf8(char32_t cp, char* to) {
  if (cp < 0x80) {
    to[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    to[0] = static_cast<char>(0xC0 | (cp >> 6));
    to[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    to[0] = static_cast<char>(0xE0 | (cp >> 12));
    to[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    to[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  to[0] = static_cast<char>(0xF0 | (cp >> 18));
  to[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  to[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  to[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

// The UTF-8 form of every cp1251 byte: up to three bytes (and a fourth, zero,
// so that all four are copied at once) and their count.
struct Utf8Of {
  char bytes[4];
  unsigned char size;
};
const std::array<Utf8Of, 256>& Utf8Table() {
  static const auto table = [] {
    std::array<Utf8Of, 256> t{};
    for (int b = 0; b < 256; ++b) {
      Utf8Of& u = t[static_cast<std::size_t>(b)];
      u.size =
          static_cast<unsigned char>(EncodeUtf8(Cp1251ToUnicode(static_cast<unsigned char>(b)), u.bytes));
    }
    return t;
  }();
  return table;
}

// Decodes one UTF-8 sequence at utf8[i], advancing i past it. Returns
// nothing for an invalid sequence (then i moves by one byte).
// With surrogates allowed, the three-byte form of a surrogate (WTF-8's
// form of a lone one) decodes to its value.
std::optional<char32_t> NextUtf8(std::string_view utf8, std::size_t& i, bool surrogates = false) {
  const std::size_t n = utf8.size();
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(utf8[k]); };
  const unsigned char b = byte(i);
  char32_t cp;
  std::size_t len;
  if (b < 0x80) {
    ++i;
    return b;
  } else if ((b & 0xE0) == 0xC0) {
    cp = b & 0x1F;
    len = 2;
  } else if ((b & 0xF0) == 0xE0) {
    cp = b & 0x0F;
    len = 3;
  } else if ((b & 0xF8) == 0xF0) {
    cp = b & 0x07;
    len = 4;
  } else {
    ++i;
    return std::nullopt;
  }
  bool valid = i + len <= n;
  for (std::size_t k = 1; valid && k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80)
      valid = false;
    else
      cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (!valid || cp < kMin[len] || cp > 0x10FFFF || (!surrogates && cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return std::nullopt;
  }
  i += len;
  return cp;
}

}  // namespace

char16_t Cp1251ToUnicode(unsigned char byte) {
  if (byte < 0x80) return byte;
  if (byte >= 0xC0) return static_cast<char16_t>(0x0410 + (byte - 0xC0));
  return kUpperHalf[byte - 0x80];
}

std::u16string Cp1251ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char c : text) out.push_back(Cp1251ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

std::optional<std::string> Utf16ToCp1251Strict(std::u16string_view units) {
  // Every code unit gives at most one byte.
  std::string out(units.size(), '\0');
  char* to = out.data();
  if (!ConvertInto(to, units)) return std::nullopt;
  out.resize(static_cast<std::size_t>(to - out.data()));
  return out;
}

char* WriteCp1251AsUtf8(char* to, std::string_view cp1251) {
  const auto& table = Utf8Table();
  for (char c : cp1251) {
    const Utf8Of& u = table[static_cast<unsigned char>(c)];
    std::memcpy(to, u.bytes, sizeof u.bytes);
    to += u.size;
  }
  return to;
}

void AppendCp1251AsUtf8(std::string& out, std::string_view cp1251) {
  const std::size_t start = out.size();
  out.resize(start + MaxUtf8OfCp1251(cp1251.size()));
  char* to = WriteCp1251AsUtf8(out.data() + start, cp1251);
  out.resize(static_cast<std::size_t>(to - out.data()));
}

std::string Cp1251ToUtf8(std::string_view text) {
  std::string out;
  AppendCp1251AsUtf8(out, text);
  return out;
}

namespace {

// Whether a UTF-8 sequence that begins with this byte can be a combining
// mark: marks start at U+0300 (lead byte 0xCC), and none lies in U+0370 to
// U+047F (lead bytes 0xCD from its middle, 0xCE to 0xD1), Greek and the
// Cyrillic letters. A false "can" only costs a closer look.
bool MayStartMark(unsigned char lead) { return lead >= 0xCC && (lead < 0xCE || lead > 0xD1); }

// Two bytes at utf8[i] of a letter below the marks (Cyrillic's among them)
// with no mark after it: its cp1251 byte, 0 when cp1251 lacks it; -1 for
// anything else, which the full conversion judges.
int PlainTwoByteLetter(ReverseTableRef reverse, std::string_view utf8, std::size_t i) {
  const auto byteAt = [&utf8](std::size_t k) { return static_cast<unsigned char>(utf8[k]); };
  const unsigned char lead = byteAt(i);
  if (lead < 0xC2 || lead >= 0xE0 || i + 1 >= utf8.size() || (byteAt(i + 1) & 0xC0) != 0x80) return -1;
  if (i + 2 < utf8.size() && MayStartMark(byteAt(i + 2))) return -1;
  const auto cp = static_cast<char32_t>((lead & 0x1Fu) << 6 | (byteAt(i + 1) & 0x3Fu));
  return InMarkFreeRange(cp) ? reverse[cp] : -1;
}

}  // namespace

bool AppendUtf8AsCp1251(std::string& out, std::string_view utf8) {
  const auto& reverse = ReverseTable();
  // Every sequence gives one byte at most, so the output is sized once and
  // cut to what was written.
  const std::size_t start = out.size();
  out.resize(start + utf8.size());
  char* to = out.data() + start;
  auto byteAt = [&utf8](std::size_t k) { return static_cast<unsigned char>(utf8[k]); };
  bool done = true;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const unsigned char lead = byteAt(i);
    if (lead != 0 && lead < 0x80 && (i + 1 == utf8.size() || !MayStartMark(byteAt(i + 1)))) {
      *to++ = static_cast<char>(lead);  // plain ASCII with no mark after it
      ++i;
      continue;
    }
    if (const int letter = PlainTwoByteLetter(reverse, utf8, i); letter >= 0) {
      if (letter == 0) {
        done = false;
        break;
      }
      *to++ = static_cast<char>(letter);
      i += 2;
      continue;
    }
    const auto cp = NextUtf8(utf8, i);
    if (!cp || *cp == 0) {
      done = false;
      break;
    }
    std::size_t after = i;
    std::optional<char32_t> mark;
    if (after < utf8.size() && MayStartMark(byteAt(after))) mark = NextUtf8(utf8, after);
    const bool markFollows = mark && IsCombiningMark(*mark);
    bool joined = false;
    const unsigned char byte = Cp1251ByteOf(reverse, *cp, markFollows ? &*mark : nullptr, joined);
    if (byte == 0) {
      done = false;
      break;
    }
    if (joined) i = after;
    *to++ = static_cast<char>(byte);
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
  return done;
}

std::optional<std::string> Utf8ToCp1251(std::string_view utf8) {
  std::string out;
  if (!AppendUtf8AsCp1251(out, utf8)) return std::nullopt;
  return out;
}

void AppendCp1251AsUtf16Le(std::vector<std::uint8_t>& out, std::string_view cp1251) {
  const std::size_t start = out.size();
  out.resize(start + 2 * cp1251.size());
  std::uint8_t* to = out.data() + start;
  for (char c : cp1251) {
    const char16_t unit = Cp1251ToUnicode(static_cast<unsigned char>(c));
    *to++ = static_cast<std::uint8_t>(unit & 0xFF);
    *to++ = static_cast<std::uint8_t>(unit >> 8);
  }
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const std::optional<char32_t> decoded = NextUtf8(utf8, i);
    char32_t cp = decoded.value_or(0xFFFD);  // an invalid byte becomes one U+FFFD
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size() * 2);
  std::size_t i = 0;
  while (i < units.size()) {
    char32_t cp = NextCodePoint(units, i);
    if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;  // lone surrogate
    char bytes[4];
    out.append(bytes, EncodeUtf8(cp, bytes));
  }
  return out;
}

namespace {

constexpr bool IsLeadSurrogate(char32_t cp) { return cp >= 0xD800 && cp <= 0xDBFF; }
constexpr bool IsTrailSurrogate(char32_t cp) { return cp >= 0xDC00 && cp <= 0xDFFF; }

// Writes the UTF-16 code units of one code point at to; returns how many.
std::size_t EncodeUtf16(char32_t cp, char16_t* to) {
  if (cp < 0x10000) {
    to[0] = static_cast<char16_t>(cp);
    return 1;
  }
  cp -= 0x10000;
  to[0] = static_cast<char16_t>(0xD800 + (cp >> 10));
  to[1] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  return 2;
}

// Writes one code unit, or the pair that starts at it, of units (read by
// unit(k) for k below count) as WTF-8 at to; advances i and to.
template <typename UnitAt>
void PutWtf8(const UnitAt& unit, std::size_t count, std::size_t& i, char*& to) {
  char32_t cp = unit(i++);
  if (IsLeadSurrogate(cp) && i < count && IsTrailSurrogate(unit(i)))
    cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(i++) - 0xDC00);
  to += EncodeUtf8(cp, to);
}

}  // namespace

std::string Utf16ToWtf8(std::u16string_view units) {
  std::string out(3 * units.size(), '\0');
  char* to = out.data();
  const auto unit = [units](std::size_t k) { return units[k]; };
  for (std::size_t i = 0; i < units.size();) PutWtf8(unit, units.size(), i, to);
  out.resize(static_cast<std::size_t>(to - out.data()));
  return out;
}

std::u16string Wtf8ToUtf16(std::string_view wtf8) {
  std::u16string out(wtf8.size(), u'\0');  // never more units than bytes
  char16_t* to = out.data();
  for (std::size_t i = 0; i < wtf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(wtf8[i]);
    if (lead < 0x80) {
      *to++ = lead;
      ++i;
      continue;
    }
    to += EncodeUtf16(NextUtf8(wtf8, i, true).value_or(0xFFFD), to);
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
  return out;
}

bool IsWtf8WithoutZero(std::string_view text) {
  bool afterLead = false;  // the last character was a lone lead surrogate
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead != 0 && lead < 0x80) {
      ++i;
      afterLead = false;
      continue;
    }
    const std::optional<char32_t> cp = NextUtf8(text, i, true);
    if (!cp || *cp == 0 || (afterLead && IsTrailSurrogate(*cp))) return false;
    afterLead = IsLeadSurrogate(*cp);
  }
  return true;
}

std::size_t FindLoneSurrogate(std::string_view wtf8) {
  // A surrogate's three bytes start with ED and then A0 to BF; no other
  // character's do.
  for (std::size_t at = wtf8.find('\xED'); at != std::string_view::npos; at = wtf8.find('\xED', at + 1))
    if (at + 1 < wtf8.size() && static_cast<unsigned char>(wtf8[at + 1]) >= 0xA0) return at;
  return std::string_view::npos;
}

bool AppendUtf16LeAsWtf8(std::string& out, const std::uint8_t* bytes, std::size_t byteCount) {
  const std::size_t count = (byteCount + 1) / 2;
  const auto unit = [bytes, byteCount](std::size_t k) -> char16_t {
    return static_cast<char16_t>(bytes[2 * k] | (2 * k + 1 < byteCount ? bytes[2 * k + 1] << 8 : 0));
  };
  // Every unit gives at most three bytes, so the output is sized once and
  // cut to what was written.
  const std::size_t start = out.size();
  out.resize(start + 3 * count);
  char* to = out.data() + start;
  std::size_t i = 0;
  while (i < count) {
    const char16_t u = unit(i);
    // ASCII, and the two-byte forms of Latin, Greek and Cyrillic, the bulk of
    // the game's texts, go the short way.
    if (u - 1u < 0x7Fu) {
      *to++ = static_cast<char>(u);
      ++i;
    } else if (u >= 0x80 && u < 0x800) {
      to[0] = static_cast<char>(0xC0 | (u >> 6));
      to[1] = static_cast<char>(0x80 | (u & 0x3F));
      to += 2;
      ++i;
    } else if (u == 0) {
      break;
    } else {
      PutWtf8(unit, count, i, to);
    }
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
  return i < count;
}

std::size_t AppendWtf8AsUtf16Le(std::vector<std::uint8_t>& out, std::string_view wtf8) {
  const std::size_t start = out.size();
  out.resize(start + 2 * wtf8.size());  // never more units than bytes
  std::uint8_t* to = out.data() + start;
  const auto put = [&to](char16_t unit) {
    *to++ = static_cast<std::uint8_t>(unit & 0xFF);
    *to++ = static_cast<std::uint8_t>(unit >> 8);
  };
  for (std::size_t i = 0; i < wtf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(wtf8[i]);
    if (lead < 0x80) {
      put(lead);
      ++i;
      continue;
    }
    char16_t units[2];
    const std::size_t n = EncodeUtf16(NextUtf8(wtf8, i, true).value_or(0xFFFD), units);
    for (std::size_t k = 0; k < n; ++k) put(units[k]);
  }
  const std::size_t written = static_cast<std::size_t>(to - (out.data() + start));
  out.resize(start + written);
  return written / 2;
}

}  // namespace orvanel
