#include "xml_scanner.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "tables/ui_text.h"

namespace orvanel {
namespace {

using Byte = unsigned char;

// Bind ties the prefix "xml" to the first of these and lets no declaration name the second.
constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";

// Byte classes of the ASCII range, for the loops that most bytes pass.
enum : Byte { kTextByte = 1, kNameStart = 2, kNameByte = 4, kValueByte = 8, kSpace = 16 };

// Bytes from 0x80 up keep no class, so the fast loops stop at them and CharAt decides. ']' is no
// text byte because "]]>" has to be looked for, and tab and line feed are no value bytes because a
// value turns them into spaces. CR is only white space, since both text and values rewrite it.
constexpr std::array<Byte, 256> MakeClasses() {
  std::array<Byte, 256> classes{};
  for (int b = 0x20; b < 0x80; ++b) classes[b] |= kTextByte | kValueByte;
  classes['\t'] |= kTextByte;
  classes['\n'] |= kTextByte;
  for (const char c : {'<', '&', ']'}) classes[static_cast<Byte>(c)] &= static_cast<Byte>(~kTextByte);
  for (const char c : {'<', '&', '"', '\''}) classes[static_cast<Byte>(c)] &= static_cast<Byte>(~kValueByte);
  for (int b = 'a'; b <= 'z'; ++b) classes[b] |= kNameStart | kNameByte;
  for (int b = 'A'; b <= 'Z'; ++b) classes[b] |= kNameStart | kNameByte;
  for (int b = '0'; b <= '9'; ++b) classes[b] |= kNameByte;
  for (const char c : {'_', ':'}) classes[static_cast<Byte>(c)] |= kNameStart | kNameByte;
  for (const char c : {'-', '.'}) classes[static_cast<Byte>(c)] |= kNameByte;
  for (const char c : {' ', '\t', '\n', '\r'}) classes[static_cast<Byte>(c)] |= kSpace;
  return classes;
}
constexpr std::array<Byte, 256> kClasses = MakeClasses();

// The cast matters where char is signed: a byte of 0x80 or more would index below the table.
bool Is(char c, Byte what) { return (kClasses[static_cast<Byte>(c)] & what) != 0; }

// The XML character at p, of at most end - p bytes: its length, 0 when
// end cuts it off, -1 when the bytes are not UTF-8 or not a character of
// XML. cp is set to the character.
int CharAt(const char* p, const char* end, char32_t& cp) {
  // Needs p < end, as the lead byte is read unchecked.
  const Byte lead = static_cast<Byte>(*p);
  if (lead < 0x80) {
    cp = lead;
    return lead >= 0x20 || lead == '\t' || lead == '\n' || lead == '\r' ? 1 : -1;
  }
  int length = 0;
  // Leads below 0xC2 are continuation bytes or could only start an overlong form; leads from 0xF5
  // up would pass U+10FFFF.
  if (lead >= 0xC2 && lead < 0xE0) {
    length = 2;
    cp = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    length = 3;
    cp = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead < 0xF5) {
    length = 4;
    cp = lead & 0x07u;
  } else {
    return -1;
  }
  // The bytes at hand are checked even when the character is cut off, so a bad sequence fails now
  // instead of waiting for more input.
  const std::ptrdiff_t available = std::min<std::ptrdiff_t>(end - p, length);
  for (std::ptrdiff_t i = 1; i < available; ++i) {
    const Byte next = static_cast<Byte>(p[i]);
    if ((next & 0xC0) != 0x80) return -1;
    // The second byte rules out overlong forms, surrogates and what lies past U+10FFFF.
    if (i == 1 && ((lead == 0xE0 && next < 0xA0) || (lead == 0xED && next >= 0xA0) ||
                   (lead == 0xF0 && next < 0x90) || (lead == 0xF4 && next >= 0x90)))
      return -1;
    // Each further byte adds six bits: D0 96 gives 0x10, then 0x10 << 6 | 0x16 = 0x416, the letter
    // Ж.
    cp = cp << 6 | (next & 0x3Fu);
  }
  if (available < length) return 0;
  return cp == 0xFFFE || cp == 0xFFFF ? -1 : length;
}

// Asked only about characters beyond ASCII, since NameEnd settles ASCII by kClasses. The gaps at
// 0xD7 and 0xF7 leave out the signs × and ÷.
bool IsNameStartChar(char32_t cp) {
  return (cp >= 0xC0 && cp <= 0xD6) || (cp >= 0xD8 && cp <= 0xF6) || (cp >= 0xF8 && cp <= 0x2FF) ||
         (cp >= 0x370 && cp <= 0x37D) || (cp >= 0x37F && cp <= 0x1FFF) || cp == 0x200C || cp == 0x200D ||
         (cp >= 0x2070 && cp <= 0x218F) || (cp >= 0x2C00 && cp <= 0x2FEF) || (cp >= 0x3001 && cp <= 0xD7FF) ||
         (cp >= 0xF900 && cp <= 0xFDCF) || (cp >= 0xFDF0 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0xEFFFF);
}

bool IsNameChar(char32_t cp) {
  return IsNameStartChar(cp) || cp == 0xB7 || (cp >= 0x300 && cp <= 0x36F) || cp == 0x203F || cp == 0x2040;
}

// Expects a character that IsXmlChar has passed, as it would encode a surrogate without complaint.
// U+0416 takes the second branch: 0xC0 | 0x10 and 0x80 | 0x16 give D0 96.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Holds references to the same rule that CharAt applies to raw bytes, so "&#0;" or a surrogate
// cannot slip in as a number.
bool IsXmlChar(char32_t cp) {
  return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
         (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

bool StartsWith(const char* p, const char* end, std::string_view with) {
  return static_cast<std::size_t>(end - p) >= with.size() && std::memcmp(p, with.data(), with.size()) == 0;
}

// Whether the bytes from p to end could begin with, but do not hold all of, with.
bool CutPrefixOf(const char* p, const char* end, std::string_view with) {
  // An empty range counts as a cut prefix; a range as long as with does not, even when it matches.
  const auto have = static_cast<std::size_t>(end - p);
  return have < with.size() && std::memcmp(p, with.data(), have) == 0;
}

// Where the first colon of a name is, or its size; names are short, so a
// plain loop beats a call of memchr.
std::size_t ColonOf(std::string_view name) {
  std::size_t i = 0;
  while (i < name.size() && name[i] != ':') ++i;
  return i;
}

// "n:id" gives "id", and a name with no colon is returned whole.
std::string_view LocalOf(std::string_view name) {
  const std::size_t colon = ColonOf(name);
  return colon == name.size() ? name : name.substr(colon + 1);
}

std::string_view PrefixOf(std::string_view name) {
  const std::size_t colon = ColonOf(name);
  return colon == name.size() ? std::string_view() : name.substr(0, colon);
}

// A name of a namespace-aware document: at most one colon, with a prefix
// and a local part around it.
bool IsQualifiedName(std::string_view name) {
  const std::size_t colon = ColonOf(name);
  if (colon == name.size()) return true;
  if (colon == 0 || colon + 1 == name.size() || name.find(':', colon + 1) != std::string_view::npos)
    return false;
  // NameEnd tests only the first character of the whole name as a name start, so "a:1b" gets this
  // far and is refused here for its '1'.
  const char first = name[colon + 1];
  return Is(first, kNameStart) || static_cast<Byte>(first) >= 0x80;
}

}  // namespace

XmlScanner::XmlScanner(XmlScanHandler& handler, const std::vector<std::string>* trustedUris)
    : handler_(handler), trustedUris_(trustedUris), trusted_(trustedUris != nullptr) {}

std::string_view XmlScanner::TrustedUri(std::string_view prefix) const {
  std::size_t index = 0;
  for (const char digit : prefix.substr(1)) index = index * 10 + static_cast<std::size_t>(digit - '0');
  return index < trustedUris_->size() ? std::string_view((*trustedUris_)[index]) : std::string_view();
}

// at must point into the range that begins at base_. offset_ counts the bytes consumed before that
// range, and the 1 makes the position count from one: offset_ 1000 and at 20 bytes in report byte
// 1021.
void XmlScanner::Fail(const char* at) const {
  throw XmlError(Tr("не XML (ошибка около байта {0})", offset_ + static_cast<std::uint64_t>(at - base_) + 1));
}

// With nothing carried over, the caller's bytes are scanned where they lie and only the unfinished
// tail is copied. A scanner serves one document, since nothing is reset after the last piece.
void XmlScanner::Feed(const char* data, std::size_t size, bool last) {
  const char* begin = data;
  const char* end = data + size;
  const bool carried = !buffer_.empty();
  if (carried) {
    buffer_.append(data, size);
    // An unfinished token is tried again once the carried bytes have
    // doubled, so that a long one costs a few passes, not one per piece.
    if (!last && buffer_.size() < retryAt_) return;
    // Taken after the append, which may have moved the storage.
    begin = buffer_.data();
    end = begin + buffer_.size();
  }
  base_ = begin;
  const char* rest = Scan(begin, end, last);
  if (last) {
    // Token methods that are not told of last simply return null for a cut-off token; this test
    // turns what they left into an error.
    if (rest != end) Fail(rest);
    if (!rootSeen_) Fail(rest);
    if (!nameStarts_.empty()) Fail(rest);
    return;
  }
  // Bytes still carried are not counted until a later scan consumes them, which keeps the
  // positions in Fail right.
  offset_ += static_cast<std::uint64_t>(rest - begin);
  if (carried)
    buffer_.erase(0, static_cast<std::size_t>(rest - begin));
  else
    buffer_.assign(rest, end);
  // With 5000 bytes left over, the next scan waits until 10000 are gathered or the last piece
  // comes.
  retryAt_ = 2 * buffer_.size();
}

// Returns the first byte not consumed. Events of consumed tokens are already with the handler, so
// a token must report nothing until it can be consumed, or a rescan would report it twice.
const char* XmlScanner::Scan(const char* p, const char* end, bool last) {
  while (p < end) {
    const char* next = nullptr;
    if (!started_) {
      // May return p unmoved when there is no declaration; setting started_ is what lets the loop
      // go on to the first token.
      next = Declaration(p, end, last);
      if (next) started_ = true;
    } else if (*p == '<') {
      next = Markup(p, end);
    } else {
      next = Content(p, end, last);
      // No progress means that more bytes are needed; without this the loop would never end.
      if (next == p) next = nullptr;
    }
    if (!next) return p;
    p = next;
  }
  if (!started_ && last) started_ = true;
  return p;
}

namespace {

// Whether the bytes begin as UTF-16 does, with its mark or without.
bool LooksLikeUtf16(const char* p, const char* end) {
  // Without a mark, a document opening with '<' shows a zero byte beside it, before or after
  // depending on the byte order.
  if (end - p < 2) return false;
  const auto first = static_cast<Byte>(p[0]), second = static_cast<Byte>(p[1]);
  return (first == 0xFE && second == 0xFF) || (first == 0xFF && second == 0xFE) ||
         (first == 0 && second == '<') || (first == '<' && second == 0);
}

// Takes name="value" or name='value', after white space, from the front of
// body; false when body does not begin so.
bool TakePseudoAttribute(std::string_view& body, std::string_view name, std::string_view& value) {
  // A blank of 0 means that no white space parts this attribute from what came before, which is
  // refused.
  const auto blank = body.find_first_not_of(" \t\r\n");
  if (blank == 0 || blank == std::string_view::npos || body.substr(blank, name.size()) != name) return false;
  std::string_view after = body.substr(blank + name.size());
  // find_first_not_of gives npos when only white space is left; min turns that into removing
  // everything.
  after.remove_prefix(std::min(after.size(), after.find_first_not_of(" \t\r\n")));
  if (after.empty() || after[0] != '=') return false;
  after.remove_prefix(1);
  after.remove_prefix(std::min(after.size(), after.find_first_not_of(" \t\r\n")));
  if (after.empty() || (after[0] != '"' && after[0] != '\'')) return false;
  const auto quote = after.find(after[0], 1);
  if (quote == std::string_view::npos) return false;
  value = after.substr(1, quote - 1);
  // body moves only on success, so a caller can try an optional name and go on with the next. From
  // " version='1.0' encoding='UTF-8'" the value is 1.0 and " encoding='UTF-8'" remains.
  body = after.substr(quote + 1);
  return true;
}

bool IsUtf8Name(std::string_view encoding) {
  std::string lower(encoding);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return lower == "utf-8";
}

// Whether the body of an XML declaration, between "<?xml" and "?>", is one
// the scanner reads: version 1.0, then UTF-8 if an encoding is named, then
// yes or no if standalone is given.
bool IsPlainDeclaration(std::string_view body) {
  // The names are taken in a fixed order. With standalone ahead of encoding, the encoding is still
  // in body at the end and the last test refuses it.
  std::string_view version, encoding, standalone;
  if (!TakePseudoAttribute(body, "version", version) || version != "1.0") return false;
  if (TakePseudoAttribute(body, "encoding", encoding) && !IsUtf8Name(encoding)) return false;
  if (TakePseudoAttribute(body, "standalone", standalone) && standalone != "yes" && standalone != "no")
    return false;
  return body.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

// Returns the place after a byte order mark and declaration, p itself when there is neither, or
// null to wait. XmlScanUnsupported is thrown only from here, before the handler has been called,
// so a caller can start the document over by another route with no events to undo.
const char* XmlScanner::Declaration(const char* p, const char* end, bool last) {
  if (trusted_) return p;
  // Six bytes hold "<?xml" and the space after it, the longest opening that has to be recognized.
  // A shorter document is judged as it is once last is set.
  if (end - p < 6 && !last) return nullptr;
  if (LooksLikeUtf16(p, end)) throw XmlScanUnsupported();
  if (StartsWith(p, end, "\xEF\xBB\xBF")) {
    p += 3;
    // The mark is skipped only in the local p, so the next attempt meets it again and skips it
    // again.
    if (end - p < 6 && !last) return nullptr;
  }
  // The space tells a declaration from an instruction such as "<?xml-stylesheet", which is left to
  // Instruction.
  if (!StartsWith(p, end, "<?xml") || end - p < 6 || !Is(p[5], kSpace)) return p;
  constexpr std::size_t kLongest = 512;
  const std::string_view rest(p, std::min<std::size_t>(static_cast<std::size_t>(end - p), kLongest));
  const auto close = rest.find("?>");
  if (close == std::string_view::npos) {
    // Waits for "?>" only while fewer than 512 bytes are at hand, so an unclosed declaration
    // cannot hold up the input without end.
    if (!last && rest.size() < kLongest) return nullptr;
    throw XmlScanUnsupported();
  }
  // Anything but the plainest declaration is left to libexpat.
  if (!IsPlainDeclaration(rest.substr(5, close - 5))) throw XmlScanUnsupported();
  return p + close + 2;
}

// Before and after the root only white space may stand between markup; even a reference such as
// "&amp;" fails here.
const char* XmlScanner::OutsideRoot(const char* p, const char* end) const {
  while (p < end && Is(*p, kSpace)) ++p;
  if (p < end && *p != '<') Fail(p);
  return p;
}

// Returns 0 when the character cannot be judged until more bytes come.
int XmlScanner::TextCharLength(const char* p, const char* end, bool last) const {
  if (*p == ']') {
    if (StartsWith(p, end, "]]>")) Fail(p);
    // A ']' or "]]" at the end of a piece may be the start of "]]>", which text must not hold.
    // After the last piece it is plain text.
    return CutPrefixOf(p, end, "]]>") && !last ? 0 : 1;
  }
  const auto lead = static_cast<Byte>(*p);
  if (lead >= 0xC2 && lead < 0xE0 && p + 1 < end && (static_cast<Byte>(p[1]) & 0xC0) == 0x80)
    return 2;  // U+0080 to U+07FF: Cyrillic and every other letter of cp1251
  char32_t cp = 0;
  const int length = CharAt(p, end, cp);
  if (length < 0 || (length == 0 && last)) Fail(p);
  return length;
}

// Stops at a byte that Content treats apart ('<', '&' or CR), at a character cut off by end, or at
// end itself. The bytes up to there can go to the handler unchanged.
const char* XmlScanner::TextRunEnd(const char* p, const char* end, bool last) const {
  while (p < end) {
    const char c = *p;
    if (Is(c, kTextByte)) {
      ++p;
      continue;
    }
    if (c == '<' || c == '&' || c == '\r') break;
    const int length = TextCharLength(p, end, last);
    if (length == 0) break;
    p += length;
  }
  return p;
}

// The handler is called only once the whole reference has been read, so a retry after a cut-off
// one does not repeat its text.
const char* XmlScanner::ReferenceText(const char* p, const char* end, bool last) {
  text_.clear();
  const char* after = Reference(p, end, text_);
  if (!after) {
    if (last) Fail(p);
    return nullptr;
  }
  handler_.Text(text_);
  return after;
}

// A CR that ends a piece has to wait: reported at once, a CR LF split between two pieces would
// become two line ends.
const char* XmlScanner::LineEnd(const char* p, const char* end, bool last) {
  // A line end of CR LF or of CR alone reads as LF.
  if (p + 1 == end && !last) return nullptr;
  handler_.Text("\n");
  return p + (p + 1 < end && p[1] == '\n' ? 2 : 1);
}

// One stretch of text may reach the handler in several calls: "a&amp;b" arrives as "a", "&" and
// "b". The views point into the caller's piece or into buffer_, so a handler that keeps text
// beyond the call must copy it.
const char* XmlScanner::Content(const char* p, const char* end, bool last) {
  if (nameStarts_.empty()) return OutsideRoot(p, end);
  while (p < end && *p != '<') {
    const char* run = TextRunEnd(p, end, last);
    if (run > p) handler_.Text(std::string_view(p, static_cast<std::size_t>(run - p)));
    p = run;
    if (p == end || *p == '<') break;
    // A reference, a line end, or a character that end cuts off.
    const char* after = *p == '&'    ? ReferenceText(p, end, last)
                        : *p == '\r' ? LineEnd(p, end, last)
                                     : nullptr;
    if (!after) break;
    p = after;
  }
  return p;
}

namespace {

// A digit's value, or -1.
int DigitValue(char digit, bool hex) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (hex && digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  if (hex && digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return -1;
}

// The character of a predefined entity, or 0.
char PredefinedEntity(std::string_view name) {
  if (name == "lt") return '<';
  if (name == "gt") return '>';
  if (name == "amp") return '&';
  if (name == "quot") return '"';
  if (name == "apos") return '\'';
  // Zero can stand for "unknown" because none of the five entities means the character NUL.
  return 0;
}

}  // namespace

// Takes what stands between "&#" and ';'. Both "x416" and "1046" give U+0416; only a small x marks
// hexadecimal, and a reference without digits fails.
char32_t XmlScanner::CharacterReference(std::string_view digits, const char* at) const {
  const bool hex = !digits.empty() && digits[0] == 'x';
  if (hex) digits.remove_prefix(1);
  if (digits.empty()) Fail(at);
  char32_t cp = 0;
  for (const char digit : digits) {
    const int value = DigitValue(digit, hex);
    if (value < 0) Fail(at);
    cp = cp * (hex ? 16 : 10) + static_cast<char32_t>(value);
    // Tested at every digit so that cp cannot overflow: it is at most 0x10FFFF before a
    // multiplication, and sixteen times that still fits in 32 bits.
    if (cp > 0x10FFFF) Fail(at);
  }
  if (!IsXmlChar(cp)) Fail(at);
  return cp;
}

// Shared by text, which collects in text_, and by attribute values, which collect in values_. p is
// at the '&'.
const char* XmlScanner::Reference(const char* p, const char* end, std::string& out) {
  const char* q = p + 1;
  while (q < end && *q != ';') {
    // A stray ampersand, as in "a & b", fails at the space instead of waiting for a ';' that may
    // never come.
    if (!Is(*q, kNameByte) && *q != '#') Fail(p);
    ++q;
  }
  // Nothing has been added to out yet, so the reference can be read afresh when more bytes come.
  if (q == end) return nullptr;
  const std::string_view name(p + 1, static_cast<std::size_t>(q - p - 1));
  if (!name.empty() && name[0] == '#') {
    AppendUtf8(out, CharacterReference(name.substr(1), p));
  } else if (const char c = PredefinedEntity(name)) {
    out += c;
  } else {
    Fail(p);  // no entity is declared
  }
  return q + 1;
}

// Chooses by the second byte, and for '!' by the longer openings. It is not told of last: null
// after the final piece leaves bytes over, and Feed fails on them.
const char* XmlScanner::Markup(const char* p, const char* end) {
  if (end - p < 2) return nullptr;
  switch (p[1]) {
    case '/':
      return EndTag(p, end);
    case '?':
      return Instruction(p, end);
    case '!':
      if (StartsWith(p, end, "<!--")) return Comment(p, end);
      if (StartsWith(p, end, "<![CDATA[")) return CharacterData(p, end);
      // "<!-" or "<![CD" could still become a known opening, so it waits. A complete "<!DOCTYPE"
      // is no cut prefix and goes on to Fail.
      if (CutPrefixOf(p, end, "<!--") || CutPrefixOf(p, end, "<![CDATA[") || CutPrefixOf(p, end, "<!DOCTYPE"))
        return nullptr;
      Fail(p);  // a document type, or no markup at all
    default:
      return StartTag(p, end);
  }
}

namespace {

// The end of the name that starts at p, or null when end cuts it off; fails
// through fail when no name starts there.
template <typename FailAt>
const char* NameEnd(const char* p, const char* end, FailAt fail) {
  // A colon passes as a name byte; whether it stands in a proper place is left to IsQualifiedName.
  const char* q = p;
  while (q < end) {
    if (Is(*q, q == p ? kNameStart : kNameByte)) {
      ++q;
      continue;
    }
    if (static_cast<Byte>(*q) < 0x80) break;
    char32_t cp = 0;
    const int length = CharAt(q, end, cp);
    if (length == 0) return nullptr;
    if (length < 0 || !(q == p ? IsNameStartChar(cp) : IsNameChar(cp))) fail(q);
    q += length;
  }
  // A name that runs up to end may go on in the next piece, so it is not taken as finished.
  if (q == end) return nullptr;
  if (q == p) fail(p);
  return q;
}

const char* SkipSpace(const char* p, const char* end) {
  while (p < end && Is(*p, kSpace)) ++p;
  return p;
}

}  // namespace

// Open, which changes the stack and calls the handler, runs only after the closing '>' has been
// seen. A cut-off tag leaves traces only in pending_ and values_, and Attributes clears both on
// the next try.
const char* XmlScanner::StartTag(const char* p, const char* end) {
  const auto fail = [this](const char* at) { Fail(at); };
  const char* q = NameEnd(p + 1, end, fail);
  if (!q) return nullptr;
  const std::string_view name(p + 1, static_cast<std::size_t>(q - p - 1));
  bool empty = false, namespaced = false;
  q = Attributes(p, q, end, empty, namespaced);
  if (!q) return nullptr;
  Open(p, name, empty, namespaced);
  return q;
}

const char* XmlScanner::Attributes(const char* tag, const char* q, const char* end, bool& empty,
                                   bool& namespaced) {
  pending_.clear();
  values_.clear();
  for (;;) {
    const char* spaced = SkipSpace(q, end);
    if (spaced == end) return nullptr;
    // Remembers whether white space came before the attribute: b="1"c="2" is refused at c, while a
    // space before '>' or '/>' is merely passed over.
    const bool blank = spaced > q;
    q = spaced;
    if (*q == '>') return q + 1;
    if (*q == '/') {
      if (q + 1 == end) return nullptr;
      if (q[1] != '>') Fail(q);
      empty = true;
      return q + 2;
    }
    if (!blank) Fail(q);  // attributes are parted by white space
    PendingAttribute attribute{};
    q = Attribute(tag, q, end, attribute);
    if (!q) return nullptr;
    // Lets Open and CheckNames leave out the namespace work for a tag whose attributes have
    // neither a colon nor the name xmlns.
    namespaced = namespaced || attribute.colon < attribute.name.size() || attribute.name == "xmlns";
    pending_.push_back(attribute);
  }
}

const char* XmlScanner::Attribute(const char* tag, const char* q, const char* end,
                                  PendingAttribute& attribute) {
  const auto fail = [this](const char* at) { Fail(at); };
  const char* nameEnd = NameEnd(q, end, fail);
  if (!nameEnd) return nullptr;
  attribute.name = std::string_view(q, static_cast<std::size_t>(nameEnd - q));
  attribute.colon = ColonOf(attribute.name);
  q = SkipSpace(nameEnd, end);
  if (q == end) return nullptr;
  if (*q != '=') Fail(q);
  q = SkipSpace(q + 1, end);
  if (q == end) return nullptr;
  if (*q != '"' && *q != '\'') Fail(q);
  return AttributeValue(tag, q, end, attribute);
}

void XmlScanner::Open(const char* p, std::string_view name, bool empty, bool namespaced) {
  if (nameStarts_.size() >= kMaxXmlDepth) Fail(p);
  if (nameStarts_.empty() && rootSeen_) Fail(p);  // a second root
  rootSeen_ = true;
  const std::size_t colon = ColonOf(name);
  if (!trusted_) CheckNames(p, name, colon, namespaced);
  attributes_.clear();
  for (const auto& attribute : pending_) {
    if (!trusted_ && namespaced && (attribute.name == "xmlns" || PrefixOf(attribute.name) == "xmlns"))
      continue;
    XmlScanAttribute scanned;
    scanned.inNamespace = attribute.colon < attribute.name.size();
    scanned.local = scanned.inNamespace ? attribute.name.substr(attribute.colon + 1) : attribute.name;
    if (scanned.inNamespace)
      scanned.uri = trusted_        ? TrustedUri(attribute.name.substr(0, attribute.colon))
                    : attribute.uri ? std::string_view(*attribute.uri)
                                    : std::string_view();
    scanned.value = attribute.decoded ? std::string_view(values_).substr(attribute.begin, attribute.size)
                                      : std::string_view(p + attribute.begin, attribute.size);
    attributes_.push_back(scanned);
  }
  nameStarts_.push_back(names_.size());
  names_.append(name);
  const std::string_view local = colon < name.size() ? name.substr(colon + 1) : name;
  handler_.Start(local, attributes_);
  if (empty) {
    handler_.End(local);
    Close();
  }
}

// Needs an open element. Bindings go with the element that declared them: when the second element
// closes, one is left open and each binding of depth 2 is dropped.
void XmlScanner::Close() {
  names_.resize(nameStarts_.back());
  nameStarts_.pop_back();
  while (!bindings_.empty() && bindings_.back().depth > nameStarts_.size()) bindings_.pop_back();
}

void XmlScanner::CheckNames(const char* p, std::string_view name, std::size_t colon, bool namespaced) {
  if (colon < name.size() && !IsQualifiedName(name)) Fail(p);
  // Comes before the prefixes are looked up, since a tag may use a prefix that it declares itself,
  // as in <x:a xmlns:x="u">.
  if (namespaced) Bind(pending_, p);
  if (colon < name.size() && !UriOf(name.substr(0, colon))) Fail(p);  // an unbound prefix
  // A single attribute with a plain name can be neither a duplicate nor unbound, so it needs no
  // check.
  if (namespaced || pending_.size() > 1) CheckAttributes(name, namespaced);
}

// Stops at the closing quote, at what has to be rewritten ('&' and white space other than a
// space), at a cut-off character or at end. The other kind of quote is ordinary, and a '<' fails.
const char* XmlScanner::ValueRunEnd(const char* q, const char* end, char quote) const {
  while (q < end) {
    const char c = *q;
    if (Is(c, kValueByte) || ((c == '"' || c == '\'') && c != quote)) {
      ++q;
      continue;
    }
    if (c == quote || c == '&' || c == '\t' || c == '\n' || c == '\r') break;
    if (c == '<') Fail(q);
    char32_t cp = 0;
    const int length = CharAt(q, end, cp);
    if (length < 0) Fail(q);
    if (length == 0) break;
    q += length;
  }
  return q;
}

// The first call moves the value from its place in the input to values_ and notes where it starts
// there; later calls append to the same stretch.
void XmlScanner::Decode(PendingAttribute& attribute, const char* segment, const char* upTo) {
  if (!attribute.decoded) {
    attribute.decoded = true;
    attribute.begin = values_.size();
  }
  values_.append(segment, static_cast<std::size_t>(upTo - segment));
}

// A value with nothing to rewrite stays where it is and costs no copy. For "a&amp;b", Decode
// copies "a", Reference adds "&", and the closing quote brings "b", which makes a size of 3.
const char* XmlScanner::AttributeValue(const char* tag, const char* p, const char* end,
                                       PendingAttribute& attribute) {
  // p is at the opening quote; a value kept in place is counted from tag.
  const char quote = *p;
  const char* q = p + 1;
  const char* segment = q;
  attribute.decoded = false;
  attribute.begin = static_cast<std::size_t>(q - tag);
  while (q < end) {
    q = ValueRunEnd(q, end, quote);
    if (q == end) return nullptr;
    const char c = *q;
    if (c == quote) {
      // The tail after the last rewritten piece is still only in the input.
      if (attribute.decoded) Decode(attribute, segment, q);
      attribute.size =
          attribute.decoded ? values_.size() - attribute.begin : static_cast<std::size_t>(q - segment);
      return q + 1;
    }
    if (c != '&' && c != '\t' && c != '\n' && c != '\r') return nullptr;  // a character cut off by end
    Decode(attribute, segment, q);
    q = c == '&' ? Reference(q, end, values_) : ValueSpace(q, end);
    if (!q) return nullptr;
    segment = q;
  }
  return nullptr;
}

const char* XmlScanner::ValueSpace(const char* q, const char* end) {
  // White space of a value reads as spaces, a CR LF as one.
  values_ += ' ';
  if (*q != '\r') return q + 1;
  // Has to see whether LF follows. The space already added does no harm, since Attributes clears
  // values_ before the tag is read again.
  if (q + 1 == end) return nullptr;
  return q + (q[1] == '\n' ? 2 : 1);
}

void XmlScanner::Bind(const std::vector<PendingAttribute>& pending, const char* base) {
  // The element is not on the stack yet, so its depth is one more than the stack holds; Close
  // relies on this number.
  const std::size_t depth = nameStarts_.size() + 1;
  for (const auto& attribute : pending) {
    const bool fallback = attribute.name == "xmlns";
    if (!fallback && PrefixOf(attribute.name) != "xmlns") continue;
    const std::string_view uri = attribute.decoded
                                     ? std::string_view(values_).substr(attribute.begin, attribute.size)
                                     : std::string_view(base + attribute.begin, attribute.size);
    const std::string_view prefix = fallback ? std::string_view() : LocalOf(attribute.name);
    if (prefix == "xmlns" || uri == kXmlnsNamespace) Fail(base);
    // The prefix "xml" and its namespace belong together: either one without the other is refused,
    // also for the default namespace.
    if ((prefix == "xml") != (uri == kXmlNamespace)) Fail(base);
    // xmlns="" is allowed, while xmlns:p="" is not.
    if (!fallback && uri.empty()) Fail(base);
    bindings_.push_back({std::string(prefix), std::string(uri), depth});
  }
}

const std::string* XmlScanner::UriOf(std::string_view prefix) const {
  static const std::string xml(kXmlNamespace);
  if (prefix == "xml") return &xml;
  // Searches from the newest binding, so an inner declaration hides an outer one of the same
  // prefix. The pointer returned holds only until bindings_ changes.
  for (auto binding = bindings_.rbegin(); binding != bindings_.rend(); ++binding)
    if (binding->prefix == prefix) return &binding->uri;
  return nullptr;
}

// Null means no namespace: an attribute without a prefix does not take the default one. An unbound
// prefix fails at the element's name.
const std::string* XmlScanner::AttributeUri(std::string_view element, std::string_view name) const {
  if (!IsQualifiedName(name)) Fail(element.data());
  const std::string_view prefix = PrefixOf(name);
  if (prefix.empty() || prefix == "xmlns") return nullptr;
  const std::string* uri = UriOf(prefix);
  if (!uri) Fail(element.data());
  return uri;
}

// With a and b both bound to "u", a:x and b:x are one name although they are written differently.
bool XmlScanner::SameExpandedName(std::string_view other, std::string_view name,
                                  const std::string& uri) const {
  const std::string_view prefix = PrefixOf(other);
  if (prefix.empty() || prefix == "xmlns" || LocalOf(other) != LocalOf(name)) return false;
  const std::string* otherUri = UriOf(prefix);
  return otherUri && *otherUri == uri;
}

void XmlScanner::CheckAttributes(std::string_view element, bool namespaced) {
  // Names in two namespaces differ; two prefixes of one namespace do not.
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    const std::string_view name = pending_[i].name;
    const std::string* uri = namespaced ? AttributeUri(element, name) : nullptr;
    pending_[i].uri = uri;
    for (std::size_t j = 0; j < i; ++j)
      if (pending_[j].name == name || (uri && SameExpandedName(pending_[j].name, name, *uri)))
        Fail(element.data());  // an attribute given twice
  }
}

const char* XmlScanner::EndTag(const char* p, const char* end) {
  const auto fail = [this](const char* at) { Fail(at); };
  const char* q = NameEnd(p + 2, end, fail);
  if (!q) return nullptr;
  const std::string_view name(p + 2, static_cast<std::size_t>(q - p - 2));
  q = SkipSpace(q, end);
  if (q == end) return nullptr;
  if (*q != '>') Fail(q);
  // The name must match the innermost open one as written, prefix and all: </b:x> does not close
  // <a:x>, even when both prefixes stand for one namespace.
  if (nameStarts_.empty() || std::string_view(names_).substr(nameStarts_.back()) != name) Fail(p);
  handler_.End(LocalOf(name));
  Close();
  return q + 1;
}

namespace {

// The first of close at or after p, with every character before it an XML
// character; null when end comes first.
template <typename FailAt>
const char* FindChecked(const char* p, const char* end, std::string_view close, FailAt fail) {
  while (p < end) {
    if (StartsWith(p, end, close)) return p;
    // end may have cut close in two, so the whole token waits and is read again from its start.
    if (CutPrefixOf(p, end, close)) return nullptr;
    char32_t cp = 0;
    const int length = CharAt(p, end, cp);
    if (length == 0) return nullptr;
    if (length < 0) fail(p);
    p += length;
  }
  return nullptr;
}

}  // namespace

const char* XmlScanner::Comment(const char* p, const char* end) {
  const auto fail = [this](const char* at) { Fail(at); };
  const char* dashes = FindChecked(p + 4, end, "--", fail);
  if (!dashes) return nullptr;
  if (dashes + 2 == end) return nullptr;
  // "--" may stand in a comment only as part of its end, so the first one found must be followed
  // by '>'.
  if (dashes[2] != '>') Fail(dashes);
  return dashes + 3;
}

const char* XmlScanner::Instruction(const char* p, const char* end) {
  const auto fail = [this](const char* at) { Fail(at); };
  const char* q = NameEnd(p + 2, end, fail);
  if (!q) return nullptr;
  const std::string_view target(p + 2, static_cast<std::size_t>(q - p - 2));
  // The bit 0x20 makes an ASCII letter small, so "XML" and "Xml" are refused too. A declaration at
  // the front was already taken by Declaration; one further on ends here.
  if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
      (target[2] | 0x20) == 'l')
    Fail(p);
  if (!trusted_ && ColonOf(target) < target.size()) Fail(p);
  // The target ends the instruction at once ("?>") or is followed by space.
  if (*q == '?') {
    if (q + 1 == end) return nullptr;
    if (q[1] != '>') Fail(q);
    return q + 2;
  }
  if (!Is(*q, kSpace)) Fail(q);
  const char* close = FindChecked(q, end, "?>", fail);
  return close ? close + 2 : nullptr;
}

// Nothing is reported until "]]>" has been found, so a section that spans pieces is delivered
// after its last byte has come. Outside the root a section is an error.
const char* XmlScanner::CharacterData(const char* p, const char* end) {
  if (nameStarts_.empty()) Fail(p);
  const auto fail = [this](const char* at) { Fail(at); };
  const char* begin = p + 9;
  const char* close = FindChecked(begin, end, "]]>", fail);
  if (!close) return nullptr;
  // Its text as it stands, but for line ends, which read as LF.
  const char* run = begin;
  // "a", CR, LF, "b" reaches the handler as "a", "\n" and "b"; run marks the start of what has not
  // been passed on.
  for (const char* c = begin; c < close; ++c) {
    if (*c != '\r') continue;
    if (c > run) handler_.Text(std::string_view(run, static_cast<std::size_t>(c - run)));
    handler_.Text("\n");
    if (c + 1 < close && c[1] == '\n') ++c;
    run = c + 1;
  }
  if (close > run) handler_.Text(std::string_view(run, static_cast<std::size_t>(close - run)));
  return close + 3;
}

namespace {

// Writes libexpat's events as a plain document for a trusted scanner: local
// names, a prefix "n:" on the names of attributes of a namespace, every
// text and value escaped so that it reads back as it was given.
class ExpatEvents final : public XmlHandler {
 public:
  ExpatEvents(XmlScanner& scanner, std::vector<std::string>& uris) : scanner_(scanner), uris_(uris) {}

  void Start(const XmlStream&, const XmlTag& tag) override {
    out_ += '<';
    out_ += tag.Name();
    tag.EachAttribute([this](std::string_view local, std::string_view uri, std::string_view value) {
      out_ += ' ';
      if (!uri.empty()) {
        out_ += 'n';
        out_ += std::to_string(UriIndex(uri));
        out_ += ':';
      }
      out_ += local;
      out_ += "=\"";
      Escape(value);
      out_ += '"';
    });
    out_ += '>';
    Pass(false);
  }
  void End(const XmlStream&, std::string_view name) override {
    out_ += "</";
    out_ += name;
    out_ += '>';
    Pass(false);
  }
  void Text(const XmlStream&, std::string_view text) override {
    Escape(text);
    Pass(false);
  }
  void Finish() { Pass(true); }

 private:
  // The number that the prefix of the namespace uri carries; few
  // documents take this path, and they name few namespaces.
  std::size_t UriIndex(std::string_view uri) {
    for (std::size_t i = 0; i < uris_.size(); ++i)
      if (uris_[i] == uri) return i;
    uris_.emplace_back(uri);
    return uris_.size() - 1;
  }

  // Tab, LF and CR are written as references because the scanner would read them raw in a value as
  // spaces, and a raw CR in text as LF. Escaping '>' keeps "]]>" out of text. An apostrophe can
  // stay, as values are put in double quotes.
  void Escape(std::string_view text) {
    for (const char c : text) {
      switch (c) {
        case '&':
          out_ += "&amp;";
          break;
        case '<':
          out_ += "&lt;";
          break;
        case '>':
          out_ += "&gt;";
          break;
        case '"':
          out_ += "&quot;";
          break;
        case '\t':
          out_ += "&#9;";
          break;
        case '\n':
          out_ += "&#10;";
          break;
        case '\r':
          out_ += "&#13;";
          break;
        default:
          out_ += c;
      }
    }
  }
  void Pass(bool last) {
    // Gathers 64 KiB before feeding, so the handler may hear of an event long after XmlStream
    // reported it.
    if (!last && out_.size() < (std::size_t{1} << 16)) return;
    scanner_.Feed(out_.data(), out_.size(), last);
    // The text can go because Feed has copied into its own buffer whatever it could not finish.
    out_.clear();
  }

  XmlScanner& scanner_;
  std::string out_;
  std::vector<std::string>& uris_;  // read by the scanner
};

}  // namespace

void ScanThroughExpat(
    XmlScanHandler& handler,
    const std::function<void(const std::function<void(const char*, std::size_t, bool)>&)>& read) {
  std::vector<std::string> uris;
  XmlScanner scanner(handler, &uris);
  ExpatEvents events(scanner, uris);
  XmlStream xml(events);
  read([&](const char* data, std::size_t size, bool last) {
    xml.Feed(data, size, last);
    if (last) events.Finish();
  });
}

}  // namespace orvanel
