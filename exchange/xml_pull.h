#pragma once
// A small pull reader of XML for the parts of an .xlsx package: elements,
// attributes and character data, read in place from a buffer without
// building a tree (a tree of a large sheet costs ten times its text).
// Elements and attributes are named by their local names, whatever
// namespace prefix a producer chose. Document types are refused, so no
// entity can expand.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "shell/user_error.h"

namespace orvanel {

// Text that is not well-formed XML; the message names no part.
class XmlError : public UserError {
 public:
  using UserError::UserError;
};

class XmlPull {
 public:
  enum class Event { Start, End, Text, Done };

  explicit XmlPull(std::string_view xml);

  // The next event. Throws XmlError on text that is not
  // well-formed XML.
  Event Next();

  // Of the last Start or End: the element's local name.
  std::string_view Name() const { return name_; }
  // Of the last Start: an attribute's decoded value, found by its local
  // name; with prefixed set, only a prefixed attribute ("r:id") matches.
  bool Attribute(std::string_view local, std::string& value, bool prefixed = false) const;
  // Of the last Text: the decoded characters.
  const std::string& Text() const { return text_; }
  // The local names of the open elements, outermost first; at a Start its
  // element is the last, at an End it has been closed.
  const std::vector<std::string_view>& Open() const { return open_; }

 private:
  struct RawAttribute {
    std::string_view name;   // qualified
    std::string_view value;  // as written, entities not decoded
  };

  void ReadTag();
  void ReadText();
  void SkipPast(std::string_view end, const char* what);
  std::string_view ReadName();
  void SkipSpace();

  std::string_view xml_;
  std::size_t pos_ = 0;
  bool pendingEnd_ = false;  // after <x/>, the End of x comes next
  std::string_view name_;
  std::vector<RawAttribute> attributes_;
  std::string text_;
  std::vector<std::string_view> open_;
  std::vector<std::string_view> openQualified_;
};

}  // namespace orvanel
