// libFuzzer target: the .xlsx reader over arbitrary bytes. With the first
// byte even, the rest is the whole file; with it odd, the rest is the XML of
// the first sheet, up to a NUL byte, then that of the shared strings, put
// into a package here so that the fuzzer reaches the XML without having to
// find its way through the zip format.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exchange/formats/xls_workbook.h"
#include "exchange/formats/xlsx_workbook.h"
#include "shell/user_error.h"
#include "stored_zip.h"

namespace {

using orvanel::Bytes;
using orvanel::fuzz::StoredZip;

Bytes PackageOf(std::string_view sheet, std::string_view strings) {
  static const std::string workbook =
      "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
      "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
  static const std::string rels =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
      "worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>";
  return StoredZip({{"xl/workbook.xml", workbook},
                    {"xl/_rels/workbook.xml.rels", rels},
                    {"xl/sharedStrings.xml", strings},
                    {"xl/worksheets/sheet1.xml", sheet}});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  Bytes file;
  if (data[0] % 2 == 0) {
    file.assign(rest.begin(), rest.end());
  } else {
    const auto split = rest.find('\0');
    file = PackageOf(rest.substr(0, split), split == std::string_view::npos ? "" : rest.substr(split + 1));
  }
  // A table of a few columns, wider cells refused or dropped; a small
  // inflate limit keeps each run fast.
  const orvanel::SheetShape shape{static_cast<std::size_t>(data[0] >> 2 & 0x0F) + 1, (data[0] & 0x02) != 0};
  try {
    const orvanel::SheetRows rows = orvanel::ReadXlsxBytes(file, shape, std::uint64_t{1} << 24);
    for (const auto& row : rows)
      if (row.size() > shape.columns) __builtin_trap();  // the shape was not kept
  } catch (const orvanel::UserError&) {
  }
  return 0;
}
