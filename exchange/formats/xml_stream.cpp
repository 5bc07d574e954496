#include "xml_stream.h"

#include <expat.h>

#include <algorithm>
#include <climits>

#include "tables/ui_text.h"

namespace orvanel {
namespace {

// Expat names an element or attribute of a namespace "uri\x01local".
constexpr char kSeparator = '\x01';

// For "urn:x\x01row" this gives "row" and sets inNamespace; a name without a separator comes back
// whole. The view points into expat's string, so it must be copied to outlive the callback.
std::string_view LocalName(const char* expanded, bool* inNamespace = nullptr) {
  const std::string_view name(expanded);
  const auto separator = name.rfind(kSeparator);
  if (inNamespace) *inNamespace = separator != std::string_view::npos;
  return separator == std::string_view::npos ? name : name.substr(separator + 1);
}

}  // namespace

bool XmlTag::Attribute(std::string_view local, std::string& value, bool inNamespace) const {
  for (const char** at = attributes_; at[0]; at += 2) {
    bool named = false;
    // Without inNamespace a prefixed attribute matches as well as a plain one, and the first in
    // the tag wins.
    if (LocalName(at[0], &named) == local && (named || !inNamespace)) {
      value = at[1];
      return true;
    }
  }
  return false;
}

bool XmlTag::AttributeOf(std::string_view uri, std::string_view local, std::string& value) const {
  for (const char** at = attributes_; at[0]; at += 2) {
    const std::string_view name(at[0]);
    // The lengths are compared first, so indexing the separator at uri.size() stays in range.
    if (name.size() == uri.size() + 1 + local.size() && name.substr(0, uri.size()) == uri &&
        name[uri.size()] == kSeparator && name.substr(uri.size() + 1) == local) {
      value = at[1];
      return true;
    }
  }
  return false;
}

void XmlTag::EachAttribute(
    const std::function<void(std::string_view, std::string_view, std::string_view)>& each) const {
  for (const char** at = attributes_; at[0]; at += 2) {
    const std::string_view name(at[0]);
    const auto separator = name.rfind(kSeparator);
    if (separator == std::string_view::npos)
      each(name, {}, at[1]);
    else
      each(name.substr(separator + 1), name.substr(0, separator), at[1]);
  }
}

XmlStream::XmlStream(XmlHandler& handler)
    : handler_(handler), parser_(XML_ParserCreateNS(nullptr, kSeparator)) {
  if (!parser_) throw std::bad_alloc();
  // Expat hands this pointer back to the callbacks, so the stream must stay at one address.
  XML_SetUserData(parser_, this);
  XML_SetElementHandler(parser_, &XmlStream::OnStart, &XmlStream::OnEnd);
  XML_SetCharacterDataHandler(parser_, &XmlStream::OnText);
  XML_SetStartDoctypeDeclHandler(parser_, &XmlStream::OnDoctype);
}

XmlStream::~XmlStream() { XML_ParserFree(parser_); }

template <typename Call>
void XmlStream::Guarded(Call call) {
  // Expat may still deliver an event after a stop, such as the end of an empty element; the
  // handler must not see it, nor may it replace the first exception.
  if (failure_) return;
  try {
    call();
  } catch (...) {
    // No exception may pass through expat's C frames.
    failure_ = std::current_exception();
    XML_StopParser(parser_, XML_FALSE);
  }
}

void XmlStream::OnStart(void* self, const char* name, const char** attributes) {
  auto& stream = *static_cast<XmlStream*>(self);
  stream.Guarded([&] {
    // No workbook part nests deeper than a few levels; a deeper one would
    // make the parser and the open names grow with every level.
    if (stream.depth_ >= kMaxXmlDepth)
      throw XmlError(Tr("элементы вложены глубже {0} уровней", kMaxXmlDepth));
    const std::string_view local = LocalName(name);
    if (stream.depth_ < stream.open_.size())
      stream.open_[stream.depth_].assign(local);
    else
      stream.open_.emplace_back(local);
    // Raised before the handler runs, because Inside looks only at the first depth_ names.
    ++stream.depth_;
    stream.handler_.Start(stream, XmlTag(local, attributes));
  });
}

void XmlStream::OnEnd(void* self, const char* name) {
  auto& stream = *static_cast<XmlStream*>(self);
  stream.Guarded([&] {
    stream.handler_.End(stream, LocalName(name));
    --stream.depth_;
  });
}

void XmlStream::OnText(void* self, const char* text, int length) {
  auto& stream = *static_cast<XmlStream*>(self);
  stream.Guarded(
      [&] { stream.handler_.Text(stream, std::string_view(text, static_cast<std::size_t>(length))); });
}

void XmlStream::OnDoctype(void* self, const char*, const char*, const char*, int) {
  auto& stream = *static_cast<XmlStream*>(self);
  stream.doctype_ = true;
  XML_StopParser(stream.parser_, XML_FALSE);
}

void XmlStream::Feed(const char* data, std::size_t size, bool last) {
  // The body runs at least once, so an empty last piece still tells expat that the document has
  // ended.
  do {
    const int piece = static_cast<int>(std::min<std::size_t>(size, INT_MAX));
    size -= static_cast<std::size_t>(piece);
    const bool end = last && size == 0;
    if (XML_Parse(parser_, data, piece, end) == XML_STATUS_OK) {
      data += piece;
      continue;
    }
    // A stopped parser also reports an error, so the recorded causes are checked before expat's
    // own position is blamed.
    if (failure_) std::rethrow_exception(failure_);
    if (doctype_) throw XmlError(Tr("не XML книги: объявлен тип документа"));
    throw XmlError(Tr("не XML (ошибка в строке {0}, знак {1})", XML_GetCurrentLineNumber(parser_),
                      XML_GetCurrentColumnNumber(parser_) + 1));
  } while (size > 0);
}

bool XmlStream::Inside(std::initializer_list<std::string_view> path) const {
  if (depth_ < path.size()) return false;
  // With a, b, c open, the path {b, c} is compared from index 3 - 2 = 1. Names left over past
  // depth_ are not looked at.
  return std::equal(path.begin(), path.end(),
                    open_.begin() + static_cast<std::ptrdiff_t>(depth_ - path.size()));
}

}  // namespace orvanel
