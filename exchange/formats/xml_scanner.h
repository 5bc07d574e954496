#pragma once
// A streaming reader of UTF-8 XML for the two large parts of an .xlsx
// package, the sheet and its shared strings, several times faster than a
// general parser: the document is fed in pieces as it is inflated, the
// handler is told of each element by its local name, of its attributes and
// of its character data, pointing into the scanner's own buffer, so no
// copy of a piece is made. It refuses all that a namespace-aware XML parser
// refuses in such a document: ill-formed markup, unmatched tags, undefined
// entities, bad character references, bytes that are not UTF-8 or not XML
// characters, unbound prefixes, repeated attributes, nesting deeper than
// kMaxXmlDepth and any document type, so no entity can expand.
//
// A document in another encoding, or whose declaration it does not read, is
// left to libexpat: the scanner says so before it tells the handler of
// anything (XmlScanUnsupported), and ScanThroughExpat then feeds the
// handler from libexpat's events.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "xml_stream.h"

namespace orvanel {

struct XmlScanAttribute {
  std::string_view local;  // the name without its prefix
  std::string_view value;  // references replaced, white space made spaces
  bool inNamespace = false;
  std::string_view uri;  // of its namespace, when inNamespace
};

// Told of what the scanner reads, in document order. Texts and names are
// valid only during the call.
class XmlScanHandler {
 public:
  virtual ~XmlScanHandler() = default;
  virtual void Start(std::string_view local, const std::vector<XmlScanAttribute>& attributes) = 0;
  virtual void End(std::string_view local) = 0;
  // Character data, in as many pieces as the scanner likes.
  virtual void Text(std::string_view text) = 0;
};

// Thrown before any event when the document is not plain UTF-8 XML that the
// scanner reads (UTF-16, a declared encoding other than UTF-8, an unusual
// declaration).
struct XmlScanUnsupported {};

class XmlScanner {
 public:
  // With trustedUris, the document comes from libexpat's own events,
  // already checked, and only its markup is read: an attribute's prefix
  // "nI" stands for the namespace trustedUris[I], which lives as long as
  // the scanner reads.
  explicit XmlScanner(XmlScanHandler& handler, const std::vector<std::string>* trustedUris = nullptr);

  // Scans the next piece; last marks the end. Throws XmlError for text that
  // is not well-formed XML, XmlScanUnsupported as said above, and passes on
  // whatever the handler throws.
  void Feed(const char* data, std::size_t size, bool last);

 private:
  struct Binding {
    std::string prefix, uri;
    std::size_t depth;
  };
  struct PendingAttribute {
    std::string_view name;
    std::size_t colon;        // where in name, or its size
    std::size_t begin, size;  // of the value, in the buffer or in values_
    bool decoded;
    const std::string* uri;  // of a prefixed name, once its element's names are checked
  };

  const char* Scan(const char* p, const char* end, bool last);
  const char* Declaration(const char* p, const char* end, bool last);
  const char* Markup(const char* p, const char* end);
  const char* StartTag(const char* p, const char* end);
  // Reads a start tag's attributes into pending_: the end of the tag, and
  // whether it ends with "/>" and names a namespace; null when end cuts it off.
  const char* Attributes(const char* tag, const char* q, const char* end, bool& empty, bool& namespaced);
  const char* Attribute(const char* tag, const char* q, const char* end, PendingAttribute& attribute);
  // p is the tag's '<'.
  void Open(const char* p, std::string_view name, bool empty, bool namespaced);
  void Close();
  void CheckNames(const char* p, std::string_view name, std::size_t colon, bool namespaced);
  const char* EndTag(const char* p, const char* end);
  const char* Comment(const char* p, const char* end);
  const char* Instruction(const char* p, const char* end);
  const char* CharacterData(const char* p, const char* end);
  const char* Content(const char* p, const char* end, bool last);
  const char* OutsideRoot(const char* p, const char* end) const;
  // The end of plain text from p: at '<', '&' or CR, at a character end
  // cuts off while more is to come, or at end. Fails at what text cannot hold.
  const char* TextRunEnd(const char* p, const char* end, bool last) const;
  // The length of the character of text at p; 0 when end cuts it off.
  int TextCharLength(const char* p, const char* end, bool last) const;
  const char* ReferenceText(const char* p, const char* end, bool last);
  const char* LineEnd(const char* p, const char* end, bool last);
  const char* Reference(const char* p, const char* end, std::string& out);
  // The character of a reference's digits ("65", "x41"); fails at at.
  char32_t CharacterReference(std::string_view digits, const char* at) const;
  const char* AttributeValue(const char* tag, const char* p, const char* end, PendingAttribute& attribute);
  // The end of plain value bytes from q, as TextRunEnd: at the quote, '&' or white space.
  const char* ValueRunEnd(const char* q, const char* end, char quote) const;
  void Decode(PendingAttribute& attribute, const char* segment, const char* upTo);
  const char* ValueSpace(const char* q, const char* end);
  void Bind(const std::vector<PendingAttribute>& pending, const char* base);
  const std::string* UriOf(std::string_view prefix) const;
  // The namespace of an attribute's prefix; null for none or "xmlns".
  const std::string* AttributeUri(std::string_view element, std::string_view name) const;
  bool SameExpandedName(std::string_view other, std::string_view name, const std::string& uri) const;
  void CheckAttributes(std::string_view element, bool namespaced);
  [[noreturn]] void Fail(const char* at) const;

  std::string_view TrustedUri(std::string_view prefix) const;

  XmlScanHandler& handler_;
  const std::vector<std::string>* trustedUris_;
  bool trusted_;
  bool started_ = false;   // past the declaration
  bool rootSeen_ = false;  // the root element has begun
  std::string buffer_;     // an unfinished token carried to the next piece
  std::size_t retryAt_ = 0;
  std::uint64_t offset_ = 0;  // of the first byte of what is being scanned
  const char* base_ = nullptr;
  std::string names_;  // the open elements' names, end to end
  std::vector<std::size_t> nameStarts_;
  std::vector<Binding> bindings_;
  std::vector<PendingAttribute> pending_;
  std::vector<XmlScanAttribute> attributes_;
  std::string values_;  // attribute values that needed decoding
  std::string text_;    // a decoded reference or line end
};

// Feeds handler the document that read gives, through libexpat: read is
// called with a sink of the document's pieces (data, size, last). Throws as
// XmlStream::Feed does.
void ScanThroughExpat(
    XmlScanHandler& handler,
    const std::function<void(const std::function<void(const char*, std::size_t, bool)>&)>& read);

}  // namespace orvanel
