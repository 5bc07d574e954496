// libFuzzer target: the CSV reader over arbitrary bytes, as a plain list of
// records and as a table import; what was read must come back the same
// through the writer. Build with clang: see tests/fuzz/README.md.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/formats/csv.h"
#include "exchange/grid_export.h"
#include "exchange/grid_import.h"
#include "shell/L_view.h"
#include "shell/user_error.h"
#include "tables/file_kind.h"

namespace {

using orvanel::CsvRow;

// Records written with CsvLine after a BOM, as the export writes them, and
// read again are the same records. A
// record of one empty field is written as an empty line, which is no record
// at the end of the text; such records at the end are left out of both.
void CheckRecordsRoundTrip(std::string_view text) {
  std::vector<CsvRow> rows;
  try {
    rows = orvanel::ParseCsv(text);
  } catch (const orvanel::UserError&) {
    return;
  }
  std::string written = orvanel::kUtf8Bom;
  for (const CsvRow& row : rows) written += orvanel::CsvLine(row);
  std::vector<CsvRow> again = orvanel::ParseCsv(written);
  const CsvRow blank{std::string()};
  while (!rows.empty() && rows.back() == blank) rows.pop_back();
  while (!again.empty() && again.back() == blank) again.pop_back();
  if (again != rows) __builtin_trap();
}

std::vector<std::vector<std::string>> CellsOf(const orvanel::Grid& grid) {
  std::vector<std::vector<std::string>> rows;
  for (int r = 0; r + 1 < grid.RowCount(); ++r) {
    rows.emplace_back();
    for (int c = 0; c < grid.ColumnCount(); ++c) rows.back().push_back(grid.GetCellText(c, r));
  }
  return rows;
}

bool IsTitleRow(const orvanel::Grid& grid, const orvanel::FileKind& kind) {
  if (grid.RowCount() < 2) return false;
  for (int c = 0; c < grid.ColumnCount(); ++c)
    if (grid.GetCellText(c, 0) != kind.columns[static_cast<std::size_t>(c)].title) return false;
  return true;
}

// A table imported, dumped and imported again is the same table, and ends
// with its blank row. A first row equal to the column titles would be taken
// for a header the second time, so such tables are not compared.
void CheckTableRoundTrip(std::string_view bytes, const orvanel::FileKind& kind) {
  orvanel::Grid grid;
  try {
    orvanel::ImportCsv(bytes, kind, grid);
  } catch (const orvanel::UserError&) {
    return;
  }
  if (grid.RowCount() < 1 || grid.GetCellText(0, grid.RowCount() - 1) != "") __builtin_trap();
  if (IsTitleRow(grid, kind)) return;
  orvanel::Grid again;
  orvanel::ImportCsv(orvanel::kUtf8Bom + orvanel::DumpCsv(grid, kind), kind, again);
  if (CellsOf(again) != CellsOf(grid)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the kind; the rest is the file.
  const auto& kinds = orvanel::AllFileKinds();
  const orvanel::FileKind& kind = *kinds[data[0] % kinds.size()];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  orvanel::DetectCsvSeparator(bytes, kind.columns.size());
  CheckRecordsRoundTrip(bytes);
  CheckTableRoundTrip(bytes, kind);
  return 0;
}
