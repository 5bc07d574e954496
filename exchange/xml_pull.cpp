/*
 * Walks an XML buffer from front to back and hands out one event per Next call, keeping its place
 * in pos_ and the elements still open in two stacks that grow and shrink together. Names and raw
 * attribute values are views into the caller's buffer, which must therefore outlive the reader;
 * character data, and attribute values on request, are decoded into strings. A caller reads the
 * name, text or attributes before asking for the next event, which may overwrite them. Malformed
 * input ends in an exception that carries a position.
 */
#include "xml_pull.h"

#include <charconv>
#include <cstdint>
#include <string>

namespace orvanel {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The colon is not in this list, so a prefix stays part of the name that ReadName returns: "r:id"
// is read whole.
bool EndsName(char c) {
  return IsSpace(c) || c == '/' || c == '>' || c == '=' || c == '<' || c == '"' || c == '\'' || c == '?' ||
         c == '!' || c == '&';
}

std::string_view LocalName(std::string_view qualified) {
  const auto colon = qualified.rfind(':');
  return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

[[noreturn]] void Malformed(std::size_t pos, const char* what) {
  throw XmlError("не XML (" + std::string(what) + ", знак " + std::to_string(pos + 1) + ")");
}

// The lead byte tells the length and each further byte carries six bits: 0x20AC takes the third
// branch and becomes E2 82 AC. Decode has already refused surrogates and values above 0x10FFFF.
void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Appends raw character data with its references decoded and its line ends
// made "\n", as an XML processor hands them on. at is raw's place in the
// document, for messages.
void Decode(std::string_view raw, std::size_t at, std::string& out) {
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '\r') {
      // CR LF counts as one line end, so the LF is swallowed here; a lone CR also becomes "\n".
      if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
      out += '\n';
      continue;
    }
    if (c != '&') {
      out += c;
      continue;
    }
    const auto end = raw.find(';', i);
    // The distance limit leaves at most 11 characters between "&" and ";", so a stray ampersand is
    // reported where it stands instead of pairing with a distant semicolon.
    if (end == std::string_view::npos || end - i > 12) Malformed(at + i, "ссылка без «;»");
    const std::string_view name = raw.substr(i + 1, end - i - 1);
    if (name == "lt")
      out += '<';
    else if (name == "gt")
      out += '>';
    else if (name == "amp")
      out += '&';
    else if (name == "quot")
      out += '"';
    else if (name == "apos")
      out += '\'';
    else {
      const bool hex = name.size() > 1 && name[0] == '#' && name[1] == 'x';
      // Skips "#x" or "#" to reach the digits: "&#x41;" gives the name "#x41", skip 2 and cp 0x41,
      // which is "A".
      const std::size_t skip = hex ? 2 : 1;
      std::uint32_t cp = 0;
      if (name.empty() || name[0] != '#' || name.size() <= skip) Malformed(at + i, "неизвестная ссылка");
      const auto result = std::from_chars(name.data() + skip, name.data() + name.size(), cp, hex ? 16 : 10);
      // from_chars reports overflow through ec but stops quietly at the first non-digit, so the
      // end pointer is compared too; otherwise "&#65z;" would pass as "A".
      if (result.ec != std::errc() || result.ptr != name.data() + name.size() || cp == 0 || cp > 0x10FFFF ||
          (cp >= 0xD800 && cp < 0xE000))
        Malformed(at + i, "неверная ссылка на знак");
      AppendUtf8(out, cp);
    }
    i = end;
  }
}

}  // namespace

XmlPull::XmlPull(std::string_view xml) : xml_(xml) {
  // A byte order mark may open the document.
  if (xml_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
}

XmlPull::Event XmlPull::Next() {
  // ReadTag left a self-closing element on both stacks so that Open() lists it at its Start. It is
  // popped now, and name_ still holds its name for this End.
  if (pendingEnd_) {
    pendingEnd_ = false;
    open_.pop_back();
    openQualified_.pop_back();
    return Event::End;
  }
  for (;;) {
    // pos_ stays at the end, so calling again after Done gives Done again.
    if (pos_ >= xml_.size()) {
      if (!open_.empty()) Malformed(pos_, "документ оборван");
      return Event::Done;
    }
    if (xml_[pos_] != '<') {
      const auto end = xml_.find('<', pos_);
      const std::string_view raw = xml_.substr(pos_, end == std::string_view::npos ? end : end - pos_);
      const std::size_t at = pos_;
      pos_ += raw.size();
      if (open_.empty()) {
        for (const char c : raw)
          if (!IsSpace(c)) Malformed(at, "текст вне элементов");
        continue;
      }
      // Text holds one run up to the next "<". A comment or CDATA section inside an element splits
      // its content into several Text events, so "a<!--x-->b" arrives as "a" and then "b".
      text_.clear();
      Decode(raw, at, text_);
      return Event::Text;
    }
    const std::string_view rest = xml_.substr(pos_);
    if (rest.substr(0, 2) == "<?") {
      SkipPast("?>", "незакрытая инструкция");
    } else if (rest.substr(0, 4) == "<!--") {
      SkipPast("-->", "незакрытый комментарий");
    } else if (rest.substr(0, 9) == "<![CDATA[") {
      // Taken before SkipPast moves pos_ beyond "]]>". For "<![CDATA[ab]]>" at 0, at is 9 and pos_
      // becomes 14, so the content is 14 - 3 - 9 = 2 characters long.
      const std::size_t at = pos_ + 9;
      SkipPast("]]>", "незакрытый CDATA");
      if (open_.empty()) Malformed(at, "CDATA вне элементов");
      text_.clear();
      const std::string_view raw = xml_.substr(at, pos_ - 3 - at);
      // Line ends are made "\n" here too; references are not decoded.
      for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\r') {
          if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
          text_ += '\n';
        } else {
          text_ += raw[i];
        }
      }
      // This test must follow those for comments and CDATA, which also begin with "<!".
      return Event::Text;
    } else if (rest.substr(0, 2) == "<!") {
      Malformed(pos_, "объявления типа документа не допускаются");
    } else if (rest.substr(0, 2) == "</") {
      pos_ += 2;
      const std::string_view qualified = ReadName();
      SkipSpace();
      if (pos_ >= xml_.size() || xml_[pos_] != '>') Malformed(pos_, "ожидался «>»");
      ++pos_;
      // Qualified names are compared, so "</b:x>" cannot close "<a:x>" although both have the
      // local name "x". The empty test comes first because back() needs an element.
      if (open_.empty() || openQualified_.back() != qualified) Malformed(pos_, "закрыт не тот элемент");
      name_ = open_.back();
      open_.pop_back();
      openQualified_.pop_back();
      return Event::End;
    } else {
      ReadTag();
      return Event::Start;
    }
  }
}

// Expects pos_ on "<" and leaves it just past ">". The element is pushed only once the whole tag
// has been read.
void XmlPull::ReadTag() {
  ++pos_;
  const std::string_view qualified = ReadName();
  attributes_.clear();
  for (;;) {
    SkipSpace();
    if (pos_ >= xml_.size()) Malformed(pos_, "незакрытый тег");
    if (xml_[pos_] == '>') {
      ++pos_;
      break;
    }
    if (xml_[pos_] == '/') {
      if (pos_ + 1 >= xml_.size() || xml_[pos_ + 1] != '>') Malformed(pos_, "ожидался «/>»");
      pos_ += 2;
      pendingEnd_ = true;
      break;
    }
    const std::string_view attribute = ReadName();
    SkipSpace();
    if (pos_ >= xml_.size() || xml_[pos_] != '=') Malformed(pos_, "ожидался «=»");
    ++pos_;
    SkipSpace();
    if (pos_ >= xml_.size() || (xml_[pos_] != '"' && xml_[pos_] != '\''))
      Malformed(pos_, "ожидалась кавычка");
    const char quote = xml_[pos_++];
    // Only the quote that opened the value ends it, so the other kind may appear inside.
    const auto end = xml_.find(quote, pos_);
    if (end == std::string_view::npos) Malformed(pos_, "незакрытое значение атрибута");
    const std::string_view value = xml_.substr(pos_, end - pos_);
    if (value.find('<') != std::string_view::npos) Malformed(pos_, "«<» в значении атрибута");
    attributes_.push_back({attribute, value});
    pos_ = end + 1;
  }
  name_ = LocalName(qualified);
  open_.push_back(name_);
  openQualified_.push_back(qualified);
}

// An attribute with the right local name but the wrong kind of prefix is passed over, which keeps
// "id" and "r:id" apart. Decoding waits until here, so a bad reference in a value throws from this
// call and not from Next. When nothing matches, value is left untouched.
bool XmlPull::Attribute(std::string_view local, std::string& value, bool prefixed) const {
  for (const auto& attribute : attributes_) {
    const bool hasPrefix = attribute.name.find(':') != std::string_view::npos;
    if (hasPrefix != prefixed || LocalName(attribute.name) != local) continue;
    value.clear();
    Decode(attribute.value, 0, value);
    return true;
  }
  return false;
}

void XmlPull::SkipPast(std::string_view end, const char* what) {
  const auto found = xml_.find(end, pos_);
  // pos_ has not moved yet, so the message points at the start of the unclosed construct.
  if (found == std::string_view::npos) Malformed(pos_, what);
  pos_ = found + end.size();
}

std::string_view XmlPull::ReadName() {
  const std::size_t start = pos_;
  while (pos_ < xml_.size() && !EndsName(xml_[pos_])) ++pos_;
  if (pos_ == start) Malformed(start, "ожидалось имя");
  return xml_.substr(start, pos_ - start);
}

void XmlPull::SkipSpace() {
  while (pos_ < xml_.size() && IsSpace(xml_[pos_])) ++pos_;
}

}  // namespace orvanel
