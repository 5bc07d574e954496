// libFuzzer target: the .ods reader over arbitrary bytes. With the first
// byte even, the rest is the whole file; with it odd, the rest is the body
// of the spreadsheet in content.xml (settings and tables), put into a
// package here with the format's namespaces declared, so that the fuzzer
// reaches the XML without having to find its way through the zip format.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "exchange/formats/ods_workbook.h"
#include "shell/user_error.h"
#include "stored_zip.h"

namespace {

orvanel::Bytes PackageOf(std::string_view body) {
  static const std::string manifest =
      "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
      "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
      "</manifest:manifest>";
  const std::string content =
      "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
      "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\">"
      "<office:body><office:spreadsheet>" +
      std::string(body) + "</office:spreadsheet></office:body></office:document-content>";
  return orvanel::fuzz::StoredZip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                   {"META-INF/manifest.xml", manifest},
                                   {"content.xml", content}});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const orvanel::Bytes file = data[0] % 2 == 0 ? orvanel::Bytes(rest.begin(), rest.end()) : PackageOf(rest);
  // A table of a few columns, wider cells refused or dropped; a small
  // inflate limit keeps each run fast.
  const orvanel::SheetShape shape{static_cast<std::size_t>(data[0] >> 2 & 0x0F) + 1, (data[0] & 0x02) != 0};
  try {
    const orvanel::SheetRows rows = orvanel::ReadOdsBytes(file, shape, std::uint64_t{1} << 24);
    for (const auto& row : rows)
      if (row.size() > shape.columns) __builtin_trap();  // the shape was not kept
  } catch (const orvanel::UserError&) {
  }
  return 0;
}
