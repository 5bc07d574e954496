// The writing half of po_text.h: gettext's layout of an entry. A string is
// written as "name \"...\"" lines: it is cut after every "\n" it holds, and
// each piece is wrapped so that no line passes 79 columns where the Unicode
// line breaking rules (UAX #14, as GNU libunistring applies them) allow a
// break; a string that takes more than one line starts with an empty one.

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <string_view>
#include <vector>

#include "po_text.h"

namespace orvanel {
namespace {

constexpr int kPageWidth = 79;

// The line breaking classes of the characters this writer knows.
enum Class : std::uint8_t {
  OP,
  CL,
  CP,
  QU,
  GL,
  EX,
  SY,
  IS,
  PR,
  PO,
  NU,
  AL,
  IN,
  HY,
  BA,
  B2,
  SP,
  CM,
  kUnknown
};

// Whether a break may stand between a character of the row's class and one
// of the column's: Direct, Indirect (only with spaces between) or Prohibited,
// as the library's own tables have it (found by writing every pair through
// it: they differ from UAX #14's example table in places, IS before AL).
enum Pair : std::uint8_t { D, I, P };
// clang-format off
constexpr Pair kPairs[16][16] = {
    //      OP CL CP QU GL EX SY IS PR PO NU AL IN HY BA B2
    /*OP*/ {P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P},
    /*CL*/ {D, P, P, I, I, P, P, P, I, I, D, D, I, I, I, D},
    /*CP*/ {D, P, P, I, I, P, P, P, I, I, I, I, I, I, I, D},
    /*QU*/ {P, P, P, I, I, P, P, P, I, I, I, I, I, I, I, I},
    /*GL*/ {I, P, P, I, I, P, P, P, I, I, I, I, I, I, I, I},
    /*EX*/ {D, P, P, I, I, P, P, P, D, D, D, D, I, I, I, D},
    /*SY*/ {D, P, P, I, I, P, P, P, D, D, I, D, I, I, I, D},
    /*IS*/ {D, P, P, I, I, P, P, P, D, D, I, D, I, I, I, D},
    /*PR*/ {I, P, P, I, I, P, P, P, D, D, I, I, I, I, I, D},
    /*PO*/ {I, P, P, I, I, P, P, P, D, D, I, I, I, I, I, D},
    /*NU*/ {I, P, P, I, I, P, P, P, I, I, I, I, I, I, I, D},
    /*AL*/ {I, P, P, I, I, P, P, P, I, I, I, I, I, I, I, D},
    /*IN*/ {D, P, P, I, I, P, P, P, D, D, D, D, I, I, I, D},
    /*HY*/ {D, P, P, I, D, P, P, P, D, D, I, D, I, I, I, D},
    /*BA*/ {D, P, P, I, D, P, P, P, D, D, D, D, I, I, I, D},
    /*B2*/ {D, P, P, I, I, P, P, P, D, D, D, D, I, I, I, P},
};
// clang-format on

constexpr std::array<Class, 128> AsciiClasses() {
  std::array<Class, 128> classes{};
  for (int c = 0; c < 128; ++c) classes[static_cast<std::size_t>(c)] = c < 0x20 || c == 0x7F ? CM : AL;
  const std::pair<char, Class> marks[] = {
      {' ', SP}, {'!', EX},  {'"', QU}, {'$', PR}, {'%', PO}, {'\'', QU}, {'(', OP}, {')', CP},
      {'+', PR}, {',', IS},  {'-', HY}, {'.', IS}, {'/', SY}, {':', IS},  {';', IS}, {'?', EX},
      {'[', OP}, {'\\', PR}, {']', CP}, {'{', OP}, {'|', BA}, {'}', CL},
  };
  for (const auto& [c, kind] : marks) classes[static_cast<unsigned char>(c)] = kind;
  for (unsigned char c = '0'; c <= '9'; ++c) classes[c] = NU;
  return classes;
}
constexpr std::array<Class, 128> kAscii = AsciiClasses();

// The class of code point c beyond ASCII: the letters of code page 1251 and
// its marks; kUnknown for every other character.
Class WideClass(char32_t c) {
  if ((c >= 0x0400 && c <= 0x045F) || c == 0x0490 || c == 0x0491) return AL;
  switch (c) {
    case 0x00A0:
      return GL;  // no-break space
    case 0x00AB:
    case 0x00BB:  // « »
    case 0x2018:
    case 0x2019:
    case 0x201C:
    case 0x201D:
    case 0x2039:
    case 0x203A:
      return QU;
    case 0x201A:
    case 0x201E:
      return OP;  // ‚ „
    case 0x2026:
      return IN;  // …
    case 0x20AC:
    case 0x00B1:
    case 0x2116:
    case 0x00A4:
      return PR;  // € ± № ¤
    case 0x2030:
    case 0x00B0:
      return PO;  // ‰ °
    case 0x2013:
    case 0x00AD:
      return BA;  // – and the soft hyphen
    case 0x2014:
      return B2;  // —
    case 0x2020:
    case 0x2021:
    case 0x2022:
    case 0x2122:
    case 0x00A6:
    case 0x00A7:
    case 0x00A9:
    case 0x00AC:
    case 0x00AE:
    case 0x00B5:
    case 0x00B6:
    case 0x00B7:
      return AL;
    default:
      return kUnknown;
  }
}

// The columns a known character takes: the soft hyphen is shown only where
// a line breaks.
std::uint8_t Columns(char32_t c) { return c == 0x00AD ? 0 : 1; }

// One character of the escaped text of a piece: where it starts, its class,
// and whether the writer may break before it at all.
struct Unit {
  std::uint32_t start;
  Class kind;
  std::uint8_t columns;  // 1, or 0 for the soft hyphen
  bool breakable;        // false between the two characters of an escape and before a final "\n"
};

// Decodes the UTF-8 character at text[at] (checked to be well formed by
// the caller's data; a bad byte counts as unknown) and its length.
char32_t Decode(std::string_view text, std::size_t at, std::size_t& length) {
  const auto lead = static_cast<unsigned char>(text[at]);
  length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (lead < 0xC2 || lead > 0xF4 || at + length > text.size()) {
    length = 1;
    return 0xFFFFFFFF;
  }
  char32_t c = lead & (0x3F >> (length - 1));
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) {
      length = 1;
      return 0xFFFFFFFF;
    }
    c = (c << 6) | (next & 0x3F);
  }
  return c;
}

// The escape letter of a character that PO strings escape, or 0.
char EscapeOf(char c) {
  switch (c) {
    case '"':
      return '"';
    case '\\':
      return '\\';
    case '\a':
      return 'a';
    case '\b':
      return 'b';
    case '\f':
      return 'f';
    case '\n':
      return 'n';
    case '\r':
      return 'r';
    case '\t':
      return 't';
    case '\v':
      return 'v';
    default:
      return 0;
  }
}

// Escapes piece (text up to and with one '\n') into escaped and lists its
// characters. False when a character is not known.
bool Escape(std::string_view piece, std::string& escaped, std::vector<Unit>& units) {
  escaped.clear();
  units.clear();
  for (std::size_t at = 0; at < piece.size();) {
    const char c = piece[at];
    if (const char letter = EscapeOf(c)) {
      units.push_back({static_cast<std::uint32_t>(escaped.size()), PR, 1, true});
      units.push_back({static_cast<std::uint32_t>(escaped.size() + 1),
                       kAscii[static_cast<unsigned char>(letter)], 1, false});
      escaped += '\\';
      escaped += letter;
      ++at;
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      if (kAscii[byte] == CM) return false;
      units.push_back({static_cast<std::uint32_t>(escaped.size()), kAscii[byte], 1, true});
      escaped += c;
      ++at;
      continue;
    }
    std::size_t length = 0;
    const char32_t character = Decode(piece, at, length);
    const Class kind = WideClass(character);
    if (kind == kUnknown) return false;
    units.push_back({static_cast<std::uint32_t>(escaped.size()), kind, Columns(character), true});
    escaped.append(piece.substr(at, length));
    at += length;
  }
  // No break just before the "\n" that ends a piece.
  if (!piece.empty() && piece.back() == '\n') units[units.size() - 2].breakable = false;
  return true;
}

// Where UAX #14 allows a break before each unit (the first never).
void PossibleBreaks(const std::vector<Unit>& units, std::vector<char>& possible) {
  possible.assign(units.size(), 0);
  int last = -1;  // the class of the last character that is no space; -1 at the start
  bool seenSpace = false;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const Class kind = units[i].kind;
    if (kind == SP) {
      seenSpace = true;
      continue;
    }
    if (kind == CM) continue;  // not written by this writer: Escape refuses it
    if (last >= 0) {
      const Pair pair = kPairs[last][kind];
      possible[i] = static_cast<char>(pair == D || (pair == I && seenSpace));
    }
    last = kind;
    seenSpace = false;
  }
}

// Chooses the breaks of one piece as libunistring's width line breaking
// does: a break is taken at the last possible place before the piece of
// text that would pass width. startColumn is where the text starts,
// relative to the start of a continuation line's text.
void ChooseBreaks(const std::vector<Unit>& units, const std::vector<char>& possible, int width,
                  int startColumn, std::vector<char>& chosen) {
  chosen.assign(units.size(), 0);
  std::ptrdiff_t lastBreak = -1;
  int lastColumn = startColumn;
  int pieceWidth = 0;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const bool may = possible[i] && units[i].breakable;
    if (may) {
      if (lastBreak >= 0 && lastColumn + pieceWidth > width) {
        chosen[static_cast<std::size_t>(lastBreak)] = 1;
        lastColumn = 0;
      }
      lastBreak = static_cast<std::ptrdiff_t>(i);
      lastColumn += pieceWidth;
      pieceWidth = 0;
    }
    pieceWidth += units[i].columns;
  }
  if (lastBreak >= 0 && lastColumn + pieceWidth > width) chosen[static_cast<std::size_t>(lastBreak)] = 1;
}

// The columns value takes when nothing in it is escaped and every character
// is known; -1 otherwise.
int PlainWidth(std::string_view value) {
  int columns = 0;
  for (std::size_t at = 0; at < value.size();) {
    const auto byte = static_cast<unsigned char>(value[at]);
    if (byte < 0x80) {
      if (byte < 0x20 || byte == 0x7F || byte == '"' || byte == '\\') return -1;
      ++at;
    } else {
      std::size_t length = 0;
      const char32_t character = Decode(value, at, length);
      if (WideClass(character) == kUnknown) return -1;
      columns += Columns(character) - 1;
      at += length;
    }
    ++columns;
  }
  return columns;
}

// The reusable buffers of one string's layout.
struct Layout {
  std::string escaped;
  std::vector<Unit> units;
  std::vector<char> possible, chosen;
};

// Appends value as gettext writes the string name: "msgid \"text\"" lines,
// each prefixed by prefix. False when a character is not known.
bool AppendString(std::string& out, std::string_view prefix, std::string_view name, std::string_view value,
                  Layout& layout) {
  const int afterBreak = static_cast<int>(prefix.size()) + 1;  // the prefix and the opening quote
  const int width = kPageWidth - 1 - afterBreak;               // room for the closing quote
  // Most texts fit on the first line and hold nothing to escape.
  const int plain = PlainWidth(value);
  if (plain >= 0 && static_cast<int>(prefix.size() + name.size()) + 2 - afterBreak + plain <= width) {
    out.append(prefix).append(name).append(" \"").append(value).append("\"\n");
    return true;
  }
  bool firstLine = true;
  std::size_t start = 0;
  do {
    std::size_t end = value.find('\n', start);
    end = end == std::string_view::npos ? value.size() : end + 1;
    if (!Escape(value.substr(start, end - start), layout.escaped, layout.units)) return false;
    PossibleBreaks(layout.units, layout.possible);
    int startColumn = firstLine ? static_cast<int>(prefix.size() + name.size()) + 2 - afterBreak : 0;
    ChooseBreaks(layout.units, layout.possible, width, startColumn, layout.chosen);
    const bool wraps = std::find(layout.chosen.begin(), layout.chosen.end(), 1) != layout.chosen.end();
    if (firstLine && !layout.units.empty() && (end < value.size() || startColumn > width || wraps)) {
      out.append(prefix).append(name).append(" \"\"\n");
      firstLine = false;
      startColumn = 0;
      ChooseBreaks(layout.units, layout.possible, width, startColumn, layout.chosen);
    }
    out.append(prefix);
    if (firstLine) out.append(name).append(" ");
    out += '"';
    std::size_t from = 0;  // the escaped text up to here is written
    for (std::size_t i = 0; i < layout.units.size(); ++i) {
      if (!layout.chosen[i]) continue;
      out.append(layout.escaped, from, layout.units[i].start - from)
          .append("\"\n")
          .append(prefix)
          .append("\"");
      from = layout.units[i].start;
    }
    out.append(layout.escaped, from, std::string::npos);
    out += "\"\n";
    firstLine = false;
    start = end;
  } while (start < value.size());
  return true;
}

// The #: line of a reference "file:12" (or "file" alone); false for one
// this writer does not lay out as the library would.
bool AppendReference(std::string& out, std::string_view reference) {
  if (reference.empty()) return true;
  const bool plain = std::all_of(reference.begin(), reference.end(), [](char c) {
    return static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x7F;
  });
  if (!plain || reference.substr(0, 2) == "./" || reference.size() + 3 > static_cast<std::size_t>(kPageWidth))
    return false;
  const std::size_t colon = reference.rfind(':');
  const std::string_view digits =
      colon == std::string_view::npos ? std::string_view() : reference.substr(colon + 1);
  const bool numbered =
      !digits.empty() && digits.size() < 10 &&
      std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
  out.append("#: ");
  if (numbered) {
    // The library keeps the number, not its digits: leading zeros go.
    out.append(reference.substr(0, colon + 1)).append(std::to_string(std::stoul(std::string(digits))));
  } else {
    out.append(reference);
  }
  out += '\n';
  return true;
}

void AppendComments(std::string& out, std::string_view comments) {
  while (!comments.empty()) {
    const std::size_t end = comments.find('\n');
    const std::string_view line = comments.substr(0, end);
    out.append(line.empty() ? "#." : "#. ").append(line).append("\n");
    if (end == std::string_view::npos) break;
    comments.remove_prefix(end + 1);
  }
}

void AppendFlags(std::string& out, bool fuzzy, bool cFormat) {
  // The library drops the fuzzy flag of an entry without translation.
  if (!fuzzy && !cFormat) return;
  out.append("#,");
  if (fuzzy) out.append(" fuzzy");
  if (cFormat) out.append(fuzzy ? ", c-format" : " c-format");
  out += '\n';
}

thread_local Layout layoutBuffers;

}  // namespace

bool AppendPoHeader(std::string& out, const std::string& header, bool fuzzy) {
  const std::size_t size = out.size();
  AppendFlags(out, fuzzy && !header.empty(), false);
  out.append("msgid \"\"\n");
  if (AppendString(out, {}, "msgstr", header, layoutBuffers)) return true;
  out.resize(size);
  return false;
}

bool AppendPoEntry(std::string& out, const PoEntry& entry) {
  // An entry without context and original would be read as a header.
  if (entry.context.empty() && entry.original.empty()) return false;
  const std::size_t size = out.size();
  AppendComments(out, entry.comments);
  bool known = AppendReference(out, entry.reference);
  AppendFlags(out, entry.fuzzy && !entry.translation.empty(), entry.cFormat);
  Layout& layout = layoutBuffers;
  known = known && (entry.previous.empty() || AppendString(out, "#| ", "msgid", entry.previous, layout)) &&
          (entry.context.empty() || AppendString(out, {}, "msgctxt", entry.context, layout)) &&
          AppendString(out, {}, "msgid", entry.original, layout) &&
          AppendString(out, {}, "msgstr", entry.translation, layout);
  if (!known) out.resize(size);
  return known;
}

}  // namespace orvanel
