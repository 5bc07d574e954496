#include "xml_part.h"

#include "shell/user_error.h"
#include "tables/ui_text.h"
#include "xml_stream.h"

namespace orvanel {
namespace {

// What libexpat says of a part that the scanner refused, so that a message
// names the line and the sign as it always has; the scanner's own words
// where libexpat finds no fault.
std::string ExpatVerdict(ZipReader& zip, const std::string& part, const XmlError& scanned) {
  XmlHandler quiet;
  XmlStream xml(quiet);
  try {
    zip.Inflate(part, [&](const char* data, std::size_t size, bool done) { xml.Feed(data, size, done); });
  } catch (const XmlError& error) {
    return error.what();
  }
  return scanned.what();
}

}  // namespace

bool ScanPart(ZipReader& zip, const std::string& part, XmlScanHandler& handler,
              const std::function<void(std::size_t)>& counted) {
  const auto count = [&](std::size_t read) {
    if (counted) counted(read);
  };
  try {
    try {
      XmlScanner scanner(handler);
      std::size_t read = 0;
      return zip.Inflate(part, [&](const char* data, std::size_t size, bool done) {
        count(read += size);
        scanner.Feed(data, size, done);
      });
    } catch (const XmlScanUnsupported&) {
      bool found = false;
      ScanThroughExpat(handler, [&](const auto& feed) {
        std::size_t read = 0;
        found = zip.Inflate(part, [&](const char* data, std::size_t size, bool done) {
          count(read += size);
          feed(data, size, done);
        });
      });
      return found;
    }
  } catch (const XmlError& error) {
    throw UserError(
        Tr("файл повреждён: {0}.", Tr("часть «{0}» — {1}", part, ExpatVerdict(zip, part, error))));
  }
}

const XmlScanAttribute* AttributeOf(const std::vector<XmlScanAttribute>& attributes, std::string_view uri,
                                    std::string_view local) {
  for (const auto& attribute : attributes)
    if (attribute.local == local && attribute.inNamespace && attribute.uri == uri) return &attribute;
  return nullptr;
}

}  // namespace orvanel
