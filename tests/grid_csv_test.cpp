// The CSV the tool prints and exports is written straight from the cp1251
// cells; it must be the text that quoting each converted cell gives.
#include "exchange/grid_csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/csv.h"
#include "exchange/grid_sheet.h"
#include "shell/table_io.h"
#include "tables/file_kind.h"
#include "tables/unicode.h"

namespace orvanel {
namespace {

// Every byte value but zero, in one cell.
std::string EveryByte() {
  std::string text;
  for (int b = 1; b < 256; ++b) text.push_back(static_cast<char>(b));
  return text;
}

// Cells that need quotes in every way, and some that need none.
const std::vector<std::string> kCells = {
    "",
    "plain",
    "a,b",
    "\"",
    "\"\"",
    "say \"hi\", then go",
    "line\nbreak",
    "cr\ronly",
    "crlf\r\n",
    "\xD0\xF3\xF1\xF1\xEA\xE8\xE9 \"\xF2\xE5\xEA\xF1\xF2\"",  // Russian text in quotes
    "\x98 unassigned",
    EveryByte(),
};

// The reference: each cell converted, then quoted by CsvLine.
std::string ReferenceLines(const Grid& grid, int columns) {
  std::string text;
  for (int row = 0; row + 1 < grid.RowCount(); ++row) {
    CsvRow fields;
    for (int c = 0; c < columns; ++c) fields.push_back(Cp1251ToUtf8(grid.CellRef(c, row)));
    text += CsvLine(fields);
  }
  return text;
}

TEST(GridCsvTest, DumpAndExportQuoteAsCsvLineDoes) {
  const FileKind& kind = *FindFileKind("itemname-e.dat");
  const int columns = static_cast<int>(kind.columns.size());
  Grid grid;
  PrepareGrid(grid, kind);
  // Each cell in every column, shifted by row, so that quoted cells meet
  // plain ones on both sides.
  for (std::size_t row = 0; row < kCells.size(); ++row) {
    for (int c = 0; c < columns; ++c)
      grid.SetCellText(c, static_cast<int>(row), kCells[(row + static_cast<std::size_t>(c)) % kCells.size()]);
    grid.InsertRow("", static_cast<int>(row) + 1);
  }
  EXPECT_EQ(DumpCsv(grid, kind), ReferenceLines(grid, columns));
  NoProgress progress;
  EXPECT_EQ(GridToCsv(grid, 2, progress), kUtf8Bom + ReferenceLines(grid, 3));
}

TEST(GridCsvTest, AnEmptyTableGivesNoLines) {
  const FileKind& kind = *FindFileKind("itemname-e.dat");
  Grid grid;
  PrepareGrid(grid, kind);
  NoProgress progress;
  EXPECT_EQ(DumpCsv(grid, kind), "");
  EXPECT_EQ(GridToCsv(grid, kind.LastColumn(), progress), kUtf8Bom);
}

}  // namespace
}  // namespace orvanel
