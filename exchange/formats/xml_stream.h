#pragma once
// A streaming reader of XML over libexpat for the parts of an .xlsx
// package: the document is fed in pieces as it is inflated, and a handler
// is told of each element, its attributes and its character data, so no
// copy of a whole part is ever held. Elements and attributes are named by
// their local names, whatever namespace prefix a producer chose. Documents
// with a document type are refused, so no entity can expand.

#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/user_error.h"

struct XML_ParserStruct;

namespace orvanel {

// Text that is not well-formed XML; the message names no part.
class XmlError : public UserError {
 public:
  using UserError::UserError;
};

// An element as its start tag gives it.
class XmlTag {
 public:
  XmlTag(std::string_view name, const char** attributes) : name_(name), attributes_(attributes) {}
  std::string_view Name() const { return name_; }
  // Sets value to the attribute found by its local name; with inNamespace
  // set, only an attribute of a namespace ("r:id") matches.
  bool Attribute(std::string_view local, std::string& value, bool inNamespace = false) const;
  // The same for the attribute of the namespace uri alone, where formats
  // give one local name in two namespaces ("office:value-type" beside
  // "calcext:value-type").
  bool AttributeOf(std::string_view uri, std::string_view local, std::string& value) const;
  // Calls each(local, uri, value) for every attribute, in order; uri is
  // empty for an attribute of no namespace.
  void EachAttribute(
      const std::function<void(std::string_view, std::string_view, std::string_view)>& each) const;

 private:
  std::string_view name_;
  const char** attributes_;  // expat's: name, value, ..., null
};

class XmlStream;

// Told of what the stream reads; xml says where it is (XmlStream::Inside).
class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  virtual void Start(const XmlStream& /*xml*/, const XmlTag& /*tag*/) {}
  virtual void End(const XmlStream& /*xml*/, std::string_view /*name*/) {}
  // Character data, in as many pieces as the parser likes.
  virtual void Text(const XmlStream& /*xml*/, std::string_view /*text*/) {}
};

// The deepest nesting of elements a stream reads; deeper is an XmlError.
constexpr std::size_t kMaxXmlDepth = 256;

class XmlStream {
 public:
  explicit XmlStream(XmlHandler& handler);
  ~XmlStream();
  XmlStream(const XmlStream&) = delete;
  XmlStream& operator=(const XmlStream&) = delete;

  // Parses the next piece of the document; last marks its end. Throws
  // XmlError on text that is not well-formed XML, and passes on whatever
  // the handler throws.
  void Feed(const char* data, std::size_t size, bool last);

  // True when the open elements, innermost last, end with the given local
  // names. At a Start its element is open; at an End it still is.
  bool Inside(std::initializer_list<std::string_view> path) const;

 private:
  static void OnStart(void* self, const char* name, const char** attributes);
  static void OnEnd(void* self, const char* name);
  static void OnText(void* self, const char* text, int length);
  static void OnDoctype(void* self, const char*, const char*, const char*, int);
  template <typename Call>
  void Guarded(Call call);

  XmlHandler& handler_;
  XML_ParserStruct* parser_;
  std::vector<std::string> open_;  // reused storage: the first depth_ are open
  std::size_t depth_ = 0;
  std::exception_ptr failure_;  // thrown by the handler, passed on after expat returns
  bool doctype_ = false;
};

}  // namespace orvanel
