#pragma once
// A handler of both XML readers that writes down what it was told as one
// text, so that the scanner and libexpat can be compared: texts between two
// tags run together, since either reader may cut them anywhere.

#include <string>
#include <string_view>
#include <vector>

#include "exchange/formats/xml_scanner.h"
#include "exchange/formats/xml_stream.h"

namespace orvanel {

class XmlRecorder final : public XmlHandler, public XmlScanHandler {
 public:
  std::string log;

  void Start(std::string_view local, const std::vector<XmlScanAttribute>& attributes) override {
    log += '<';
    log += local;
    for (const auto& attribute : attributes) {
      log += ' ';
      if (attribute.inNamespace) {
        log += '{';
        log += attribute.uri;
        log += '}';
      }
      log += attribute.local;
      log += "=[";
      log += attribute.value;
      log += ']';
    }
    log += '>';
  }
  void End(std::string_view local) override {
    log += "</";
    log += local;
    log += '>';
  }
  void Text(std::string_view text) override { log += text; }

  void Start(const XmlStream&, const XmlTag& tag) override {
    std::vector<std::string> values;
    std::vector<XmlScanAttribute> attributes;
    tag.EachAttribute([&](std::string_view local, std::string_view uri, std::string_view value) {
      values.emplace_back(value);
      attributes.push_back({local, {}, !uri.empty(), uri});
    });
    for (std::size_t i = 0; i < attributes.size(); ++i) attributes[i].value = values[i];
    Start(tag.Name(), attributes);
  }
  void End(const XmlStream&, std::string_view name) override { End(name); }
  void Text(const XmlStream&, std::string_view text) override { Text(text); }
};

}  // namespace orvanel
