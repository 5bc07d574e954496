#include "xml_scanner.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "tables/ui_text.h"

namespace orvanel {
namespace {

using Byte = unsigned char;

constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";

// Byte classes of the ASCII range, for the loops that most bytes pass.
enum : Byte { kTextByte = 1, kNameStart = 2, kNameByte = 4, kValueByte = 8, kSpace = 16 };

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

bool Is(char c, Byte what) { return (kClasses[static_cast<Byte>(c)] & what) != 0; }

// The XML character at p, of at most end - p bytes: its length, 0 when
// end cuts it off, -1 when the bytes are not UTF-8 or not a character of
// XML. cp is set to the character.
int CharAt(const char* p, const char* end, char32_t& cp) {
  const Byte lead = static_cast<Byte>(*p);
  if (lead < 0x80) {
    cp = lead;
    return lead >= 0x20 || lead == '\t' || lead == '\n' || lead == '\r' ? 1 : -1;
  }
  int length = 0;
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
  const std::ptrdiff_t available = std::min<std::ptrdiff_t>(end - p, length);
  for (std::ptrdiff_t i = 1; i < available; ++i) {
    const Byte next = static_cast<Byte>(p[i]);
    if ((next & 0xC0) != 0x80) return -1;
    // The second byte rules out overlong forms, surrogates and what lies past U+10FFFF.
    if (i == 1 && ((lead == 0xE0 && next < 0xA0) || (lead == 0xED && next >= 0xA0) ||
                   (lead == 0xF0 && next < 0x90) || (lead == 0xF4 && next >= 0x90)))
      return -1;
    cp = cp << 6 | (next & 0x3Fu);
  }
  if (available < length) return 0;
  return cp == 0xFFFE || cp == 0xFFFF ? -1 : length;
}

bool IsNameStartChar(char32_t cp) {
  return (cp >= 0xC0 && cp <= 0xD6) || (cp >= 0xD8 && cp <= 0xF6) || (cp >= 0xF8 && cp <= 0x2FF) ||
         (cp >= 0x370 && cp <= 0x37D) || (cp >= 0x37F && cp <= 0x1FFF) || cp == 0x200C || cp == 0x200D ||
         (cp >= 0x2070 && cp <= 0x218F) || (cp >= 0x2C00 && cp <= 0x2FEF) || (cp >= 0x3001 && cp <= 0xD7FF) ||
         (cp >= 0xF900 && cp <= 0xFDCF) || (cp >= 0xFDF0 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0xEFFFF);
}

bool IsNameChar(char32_t cp) {
  return IsNameStartChar(cp) || cp == 0xB7 || (cp >= 0x300 && cp <= 0x36F) || cp == 0x203F || cp == 0x2040;
}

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

bool IsXmlChar(char32_t cp) {
  return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
         (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

bool StartsWith(const char* p, const char* end, std::string_view with) {
  return static_cast<std::size_t>(end - p) >= with.size() && std::memcmp(p, with.data(), with.size()) == 0;
}

// Whether the bytes from p to end could begin with, but do not hold all of, with.
bool CutPrefixOf(const char* p, const char* end, std::string_view with) {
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
  const char first = name[colon + 1];
  return Is(first, kNameStart) || static_cast<Byte>(first) >= 0x80;
}

}  // namespace

XmlScanner::XmlScanner(XmlScanHandler& handler, bool trusted) : handler_(handler), trusted_(trusted) {}

void XmlScanner::Fail(const char* at) const {
  throw XmlError(Tr("не XML (ошибка около байта {0})", offset_ + static_cast<std::uint64_t>(at - base_) + 1));
}

void XmlScanner::Feed(const char* data, std::size_t size, bool last) {
  const char* begin = data;
  const char* end = data + size;
  const bool carried = !buffer_.empty();
  if (carried) {
    buffer_.append(data, size);
    // An unfinished token is tried again once the carried bytes have
    // doubled, so that a long one costs a few passes, not one per piece.
    if (!last && buffer_.size() < retryAt_) return;
    begin = buffer_.data();
    end = begin + buffer_.size();
  }
  base_ = begin;
  const char* rest = Scan(begin, end, last);
  if (last) {
    if (rest != end) Fail(rest);
    if (!rootSeen_) Fail(rest);
    if (!nameStarts_.empty()) Fail(rest);
    return;
  }
  offset_ += static_cast<std::uint64_t>(rest - begin);
  if (carried)
    buffer_.erase(0, static_cast<std::size_t>(rest - begin));
  else
    buffer_.assign(rest, end);
  retryAt_ = 2 * buffer_.size();
}

const char* XmlScanner::Scan(const char* p, const char* end, bool last) {
  while (p < end) {
    const char* next = nullptr;
    if (!started_) {
      next = Declaration(p, end, last);
      if (next) started_ = true;
    } else if (*p == '<') {
      next = Markup(p, end);
    } else {
      next = Content(p, end, last);
      if (next == p) next = nullptr;
    }
    if (!next) return p;
    p = next;
  }
  if (!started_ && last) started_ = true;
  return p;
}

const char* XmlScanner::Declaration(const char* p, const char* end, bool last) {
  if (trusted_) return p;
  if (end - p < 6 && !last) return nullptr;
  const auto byteAt = [&](std::ptrdiff_t i) { return i < end - p ? static_cast<Byte>(p[i]) : 0x100u; };
  // UTF-16, with its mark or without.
  if ((byteAt(0) == 0xFE && byteAt(1) == 0xFF) || (byteAt(0) == 0xFF && byteAt(1) == 0xFE) ||
      (byteAt(0) == 0 && byteAt(1) == '<') || (byteAt(0) == '<' && byteAt(1) == 0))
    throw XmlScanUnsupported();
  if (byteAt(0) == 0xEF && byteAt(1) == 0xBB && byteAt(2) == 0xBF) {
    p += 3;
    if (end - p < 6 && !last) return nullptr;
  }
  if (!StartsWith(p, end, "<?xml") || end - p < 6 || !Is(p[5], kSpace)) return p;
  constexpr std::size_t kLongest = 512;
  const std::string_view rest(p, std::min<std::size_t>(static_cast<std::size_t>(end - p), kLongest));
  const auto close = rest.find("?>");
  if (close == std::string_view::npos) {
    if (!last && rest.size() < kLongest) return nullptr;
    throw XmlScanUnsupported();
  }
  // version, then encoding and standalone if given, each as name="value"
  // or name='value'; anything else is left to libexpat.
  std::string_view body = rest.substr(5, close - 5);
  const auto pseudo = [&body](std::string_view name, std::string_view& value) {
    const auto blank = body.find_first_not_of(" \t\r\n");
    if (blank == 0 || blank == std::string_view::npos || body.substr(blank, name.size()) != name)
      return false;
    std::string_view after = body.substr(blank + name.size());
    after.remove_prefix(std::min(after.size(), after.find_first_not_of(" \t\r\n")));
    if (after.empty() || after[0] != '=') return false;
    after.remove_prefix(1);
    after.remove_prefix(std::min(after.size(), after.find_first_not_of(" \t\r\n")));
    if (after.empty() || (after[0] != '"' && after[0] != '\'')) return false;
    const auto quote = after.find(after[0], 1);
    if (quote == std::string_view::npos) return false;
    value = after.substr(1, quote - 1);
    body = after.substr(quote + 1);
    return true;
  };
  std::string_view version, encoding, standalone;
  if (!pseudo("version", version) || version != "1.0") throw XmlScanUnsupported();
  if (pseudo("encoding", encoding)) {
    std::string lower(encoding);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    if (lower != "utf-8") throw XmlScanUnsupported();
  }
  if (pseudo("standalone", standalone) && standalone != "yes" && standalone != "no")
    throw XmlScanUnsupported();
  if (body.find_first_not_of(" \t\r\n") != std::string_view::npos) throw XmlScanUnsupported();
  return p + close + 2;
}

const char* XmlScanner::Content(const char* p, const char* end, bool last) {
  if (nameStarts_.empty()) {
    // Outside the root element: white space alone.
    while (p < end && Is(*p, kSpace)) ++p;
    if (p < end && *p != '<') Fail(p);
    return p;
  }
  const char* run = p;
  const auto flush = [&] {
    if (p > run) handler_.Text(std::string_view(run, static_cast<std::size_t>(p - run)));
  };
  while (p < end) {
    const char c = *p;
    if (Is(c, kTextByte)) {
      ++p;
      continue;
    }
    if (c == '<') break;
    const Byte lead = static_cast<Byte>(c);
    if (lead >= 0xC2 && lead < 0xE0 && p + 1 < end && (static_cast<Byte>(p[1]) & 0xC0) == 0x80) {
      p += 2;  // two bytes, U+0080 to U+07FF: Cyrillic and every other letter of cp1251
      continue;
    }
    if (lead >= 0x80) {
      char32_t cp = 0;
      const int length = CharAt(p, end, cp);
      if (length > 0) {
        p += length;
        continue;
      }
      if (length == 0 && !last) break;
      Fail(p);
    }
    if (c == ']') {
      if (StartsWith(p, end, "]]>")) Fail(p);
      if (CutPrefixOf(p, end, "]]>") && !last) break;
      ++p;
      continue;
    }
    flush();
    if (c == '&') {
      text_.clear();
      const char* after = Reference(p, end, text_);
      if (!after) {
        if (last) Fail(p);
        return p;
      }
      handler_.Text(text_);
      p = after;
    } else if (c == '\r') {
      // A line end of CR LF or of CR alone reads as LF.
      if (p + 1 == end && !last) return p;
      handler_.Text("\n");
      p += p + 1 < end && p[1] == '\n' ? 2 : 1;
    } else {
      Fail(p);
    }
    run = p;
  }
  flush();
  return p;
}

const char* XmlScanner::Reference(const char* p, const char* end, std::string& out) {
  const char* q = p + 1;
  while (q < end && *q != ';') {
    if (!Is(*q, kNameByte) && *q != '#') Fail(p);
    ++q;
  }
  if (q == end) return nullptr;
  const std::string_view name(p + 1, static_cast<std::size_t>(q - p - 1));
  if (!name.empty() && name[0] == '#') {
    const bool hex = name.size() > 1 && name[1] == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty()) Fail(p);
    char32_t cp = 0;
    for (const char d : digits) {
      unsigned value = 0;
      if (d >= '0' && d <= '9')
        value = static_cast<unsigned>(d - '0');
      else if (hex && d >= 'a' && d <= 'f')
        value = static_cast<unsigned>(d - 'a' + 10);
      else if (hex && d >= 'A' && d <= 'F')
        value = static_cast<unsigned>(d - 'A' + 10);
      else
        Fail(p);
      cp = cp * (hex ? 16 : 10) + value;
      if (cp > 0x10FFFF) Fail(p);
    }
    if (!IsXmlChar(cp)) Fail(p);
    AppendUtf8(out, cp);
  } else if (name == "lt") {
    out += '<';
  } else if (name == "gt") {
    out += '>';
  } else if (name == "amp") {
    out += '&';
  } else if (name == "quot") {
    out += '"';
  } else if (name == "apos") {
    out += '\'';
  } else {
    Fail(p);
  }
  return q + 1;
}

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
  if (q == end) return nullptr;
  if (q == p) fail(p);
  return q;
}

const char* SkipSpace(const char* p, const char* end) {
  while (p < end && Is(*p, kSpace)) ++p;
  return p;
}

}  // namespace

const char* XmlScanner::StartTag(const char* p, const char* end) {
  const auto fail = [this](const char* at) { Fail(at); };
  const char* q = NameEnd(p + 1, end, fail);
  if (!q) return nullptr;
  const std::string_view name(p + 1, static_cast<std::size_t>(q - p - 1));
  pending_.clear();
  values_.clear();
  bool empty = false;
  bool namespaced = false;  // an attribute has a prefix or declares the default namespace
  for (;;) {
    const char* spaced = SkipSpace(q, end);
    if (spaced == end) return nullptr;
    const bool blank = spaced > q;
    q = spaced;
    if (*q == '>') {
      ++q;
      break;
    }
    if (*q == '/') {
      if (q + 1 == end) return nullptr;
      if (q[1] != '>') Fail(q);
      q += 2;
      empty = true;
      break;
    }
    if (!blank) Fail(q);
    PendingAttribute attribute{};
    const char* nameEnd = NameEnd(q, end, fail);
    if (!nameEnd) return nullptr;
    attribute.name = std::string_view(q, static_cast<std::size_t>(nameEnd - q));
    attribute.colon = ColonOf(attribute.name);
    namespaced = namespaced || attribute.colon < attribute.name.size() || attribute.name == "xmlns";
    q = SkipSpace(nameEnd, end);
    if (q == end) return nullptr;
    if (*q != '=') Fail(q);
    q = SkipSpace(q + 1, end);
    if (q == end) return nullptr;
    if (*q != '"' && *q != '\'') Fail(q);
    q = AttributeValue(p, q, end, attribute);
    if (!q) return nullptr;
    pending_.push_back(attribute);
  }
  if (nameStarts_.size() >= kMaxXmlDepth) Fail(p);
  if (nameStarts_.empty() && rootSeen_) Fail(p);
  rootSeen_ = true;
  const std::size_t colon = ColonOf(name);
  if (!trusted_) {
    if (colon < name.size() && !IsQualifiedName(name)) Fail(p);
    if (namespaced) Bind(pending_, p);
    if (colon < name.size() && !UriOf(name.substr(0, colon))) Fail(p);
  }
  attributes_.clear();
  for (const auto& attribute : pending_) {
    if (!trusted_ && namespaced && (attribute.name == "xmlns" || PrefixOf(attribute.name) == "xmlns"))
      continue;
    XmlScanAttribute scanned;
    scanned.inNamespace = attribute.colon < attribute.name.size();
    scanned.local = scanned.inNamespace ? attribute.name.substr(attribute.colon + 1) : attribute.name;
    scanned.value = attribute.decoded ? std::string_view(values_).substr(attribute.begin, attribute.size)
                                      : std::string_view(p + attribute.begin, attribute.size);
    attributes_.push_back(scanned);
  }
  if (!trusted_ && (namespaced || pending_.size() > 1)) CheckAttributes(name, namespaced);
  nameStarts_.push_back(names_.size());
  names_.append(name);
  const std::string_view local = colon < name.size() ? name.substr(colon + 1) : name;
  handler_.Start(local, attributes_);
  if (empty) {
    handler_.End(local);
    names_.resize(nameStarts_.back());
    nameStarts_.pop_back();
    while (!bindings_.empty() && bindings_.back().depth > nameStarts_.size()) bindings_.pop_back();
  }
  return q;
}

const char* XmlScanner::AttributeValue(const char* tag, const char* p, const char* end,
                                       PendingAttribute& attribute) {
  // p is at the opening quote; a value kept in place is counted from tag.
  const char quote = *p;
  const char* q = p + 1;
  const char* segment = q;
  attribute.decoded = false;
  attribute.begin = static_cast<std::size_t>(q - tag);
  const auto decode = [&](const char* upTo) {
    if (!attribute.decoded) {
      attribute.decoded = true;
      attribute.begin = values_.size();
    }
    values_.append(segment, static_cast<std::size_t>(upTo - segment));
  };
  while (q < end) {
    const char c = *q;
    if (c == quote) {
      if (attribute.decoded) {
        decode(q);
        attribute.size = values_.size() - attribute.begin;
      } else {
        attribute.size = static_cast<std::size_t>(q - segment);
      }
      return q + 1;
    }
    if (Is(c, kValueByte) || c == '"' || c == '\'') {
      ++q;
      continue;
    }
    if (static_cast<Byte>(c) >= 0x80) {
      char32_t cp = 0;
      const int length = CharAt(q, end, cp);
      if (length == 0) return nullptr;
      if (length < 0) Fail(q);
      q += length;
      continue;
    }
    if (c == '<') Fail(q);
    if (c == '&') {
      decode(q);
      const char* after = Reference(q, end, values_);
      if (!after) return nullptr;
      q = segment = after;
    } else if (c == '\t' || c == '\n' || c == '\r') {
      // White space of a value reads as spaces, a CR LF as one.
      decode(q);
      values_ += ' ';
      if (c == '\r' && q + 1 == end) return nullptr;
      q += c == '\r' && q[1] == '\n' ? 2 : 1;
      segment = q;
    } else {
      Fail(q);
    }
  }
  return nullptr;
}

void XmlScanner::Bind(const std::vector<PendingAttribute>& pending, const char* base) {
  const std::size_t depth = nameStarts_.size() + 1;
  for (const auto& attribute : pending) {
    const bool fallback = attribute.name == "xmlns";
    if (!fallback && PrefixOf(attribute.name) != "xmlns") continue;
    const std::string_view uri = attribute.decoded
                                     ? std::string_view(values_).substr(attribute.begin, attribute.size)
                                     : std::string_view(base + attribute.begin, attribute.size);
    const std::string_view prefix = fallback ? std::string_view() : LocalOf(attribute.name);
    if (prefix == "xmlns" || uri == kXmlnsNamespace) Fail(base);
    if ((prefix == "xml") != (uri == kXmlNamespace)) Fail(base);
    if (!fallback && uri.empty()) Fail(base);
    bindings_.push_back({std::string(prefix), std::string(uri), depth});
  }
}

const std::string* XmlScanner::UriOf(std::string_view prefix) const {
  static const std::string xml(kXmlNamespace);
  if (prefix == "xml") return &xml;
  for (auto binding = bindings_.rbegin(); binding != bindings_.rend(); ++binding)
    if (binding->prefix == prefix) return &binding->uri;
  return nullptr;
}

void XmlScanner::CheckAttributes(std::string_view element, bool namespaced) {
  if (!namespaced) {
    for (std::size_t i = 1; i < pending_.size(); ++i)
      for (std::size_t j = 0; j < i; ++j)
        if (pending_[j].name == pending_[i].name) Fail(element.data());
    return;
  }
  // Names in two namespaces differ; two prefixes of one namespace do not.
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    const std::string_view name = pending_[i].name;
    if (!IsQualifiedName(name)) Fail(element.data());
    const std::string_view prefix = PrefixOf(name);
    const std::string* uri = nullptr;
    if (!prefix.empty() && prefix != "xmlns") {
      uri = UriOf(prefix);
      if (!uri) Fail(element.data());
    }
    for (std::size_t j = 0; j < i; ++j) {
      const std::string_view other = pending_[j].name;
      if (other == name) Fail(element.data());
      if (!uri || LocalOf(other) != LocalOf(name) || PrefixOf(other).empty() || PrefixOf(other) == "xmlns")
        continue;
      if (UriOf(PrefixOf(other)) && *UriOf(PrefixOf(other)) == *uri) Fail(element.data());
    }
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
  if (nameStarts_.empty() || std::string_view(names_).substr(nameStarts_.back()) != name) Fail(p);
  handler_.End(LocalOf(name));
  names_.resize(nameStarts_.back());
  nameStarts_.pop_back();
  while (!bindings_.empty() && bindings_.back().depth > nameStarts_.size()) bindings_.pop_back();
  return q + 1;
}

namespace {

// The first of close at or after p, with every character before it an XML
// character; null when end comes first.
template <typename FailAt>
const char* FindChecked(const char* p, const char* end, std::string_view close, FailAt fail) {
  while (p < end) {
    if (StartsWith(p, end, close)) return p;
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
  if (dashes[2] != '>') Fail(dashes);
  return dashes + 3;
}

const char* XmlScanner::Instruction(const char* p, const char* end) {
  const auto fail = [this](const char* at) { Fail(at); };
  const char* q = NameEnd(p + 2, end, fail);
  if (!q) return nullptr;
  const std::string_view target(p + 2, static_cast<std::size_t>(q - p - 2));
  if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
      (target[2] | 0x20) == 'l')
    Fail(p);
  if (!trusted_ && ColonOf(target) < target.size()) Fail(p);
  if (!Is(*q, kSpace) && *q != '?') Fail(q);
  const char* close = FindChecked(q, end, "?>", fail);
  return close ? close + 2 : nullptr;
}

const char* XmlScanner::CharacterData(const char* p, const char* end) {
  if (nameStarts_.empty()) Fail(p);
  const auto fail = [this](const char* at) { Fail(at); };
  const char* begin = p + 9;
  const char* close = FindChecked(begin, end, "]]>", fail);
  if (!close) return nullptr;
  // Its text as it stands, but for line ends, which read as LF.
  const char* run = begin;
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
  explicit ExpatEvents(XmlScanner& scanner) : scanner_(scanner) {}

  void Start(const XmlStream&, const XmlTag& tag) override {
    out_ += '<';
    out_ += tag.Name();
    tag.EachAttribute([this](std::string_view local, bool inNamespace, std::string_view value) {
      out_ += inNamespace ? " n:" : " ";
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
    if (!last && out_.size() < (std::size_t{1} << 16)) return;
    scanner_.Feed(out_.data(), out_.size(), last);
    out_.clear();
  }

  XmlScanner& scanner_;
  std::string out_;
};

}  // namespace

void ScanThroughExpat(
    XmlScanHandler& handler,
    const std::function<void(const std::function<void(const char*, std::size_t, bool)>&)>& read) {
  XmlScanner scanner(handler, true);
  ExpatEvents events(scanner);
  XmlStream xml(events);
  read([&](const char* data, std::size_t size, bool last) {
    xml.Feed(data, size, last);
    if (last) events.Finish();
  });
}

}  // namespace orvanel
