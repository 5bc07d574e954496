// libFuzzer target: export and import again. The first byte picks the
// format and the number of columns; the rest are cells of cp1251 text (what
// a table's cells hold) separated by NUL bytes, filled in row by row. What is
// written must read back the same, or the writer must refuse it.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "exchange/formats/workbook.h"
#include "shell/user_error.h"
#include "tables/unicode.h"

namespace {

// Rows without empty cells at their ends and no empty rows at the end, as a
// reader may give them.
orvanel::SheetRows Trimmed(orvanel::SheetRows rows) {
  for (auto& row : rows)
    while (!row.empty() && row.back().empty()) row.pop_back();
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto& formats = orvanel::WorkbookFormats();
  const std::size_t format = data[0] % formats.size();
  const std::size_t columns = static_cast<std::size_t>(data[0] / 3 % 8) + 1;
  orvanel::SheetRows rows(1);
  std::string cell;
  for (std::size_t i = 1; i <= size; ++i) {
    if (i < size && data[i] != 0) {
      cell += static_cast<char>(data[i]);
      continue;
    }
    if (rows.back().size() == columns) rows.emplace_back();
    rows.back().push_back(orvanel::Cp1251ToUtf8(cell));
    cell.clear();
  }
  // In memory where there is such a folder: every save is flushed to its disk.
  static const std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  const std::string path =
      folder + "/orvanel-round-trip-" + std::to_string(getpid()) + formats[format].extension;
  try {
    orvanel::WriteWorkbook(path, formats[format], rows);
  } catch (const orvanel::UserError&) {
    return 0;  // a text too long for a cell
  }
  // Read as the program reads a sheet, for a table of the columns written: a
  // CSV's separator other than the comma is found only for a known width.
  std::size_t width = 0;
  for (const auto& row : rows) width = std::max(width, row.size());
  const orvanel::SheetRows read = orvanel::ReadWorkbook(path, formats[format], orvanel::SheetShape{width});
  std::remove(path.c_str());
  if (Trimmed(read) != Trimmed(rows)) __builtin_trap();
  return 0;
}
