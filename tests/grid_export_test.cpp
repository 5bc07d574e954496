// The Grid written out: the CSV the tool prints and exports is written
// straight from the cells, cp1251 and UTF-16 ones, and must be the text that
// quoting each converted cell gives; the workbooks read the Grid cell by
// cell.
#include "exchange/grid_export.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_fakes.h"
#include "exchange/formats/csv.h"
#include "exchange/grid_export_source.h"
#include "exchange/grid_import.h"
#include "exchange/sheet_messages.h"
#include "shell/table_io.h"
#include "tables/cell_encoding.h"
#include "tables/file_kind.h"
#include "tables/unicode.h"
#include "test_support.h"
#include "workbook_format_of.h"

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

// The reference: each cell converted in its column's encoding, then quoted
// by CsvLine.
std::string ReferenceLines(const Grid& grid, int columns) {
  std::string text;
  for (int row = 0; row + 1 < grid.RowCount(); ++row) {
    CsvRow fields;
    for (int c = 0; c < columns; ++c) fields.push_back(CellToUtf8(grid.Encoding(c), grid.CellRef(c, row)));
    text += CsvLine(fields);
  }
  return text;
}

// The file the .csv export writes, as text.
std::string ExportedCsv(const Grid& grid, int lastColumn) {
  test::TempFolder folder;
  NoProgress progress;
  ExportGrid(grid, grid.Columns(), lastColumn, folder.File("out.csv"), test::FormatOf(".csv"), progress);
  const Bytes bytes = folder.Read("out.csv");
  return std::string(bytes.begin(), bytes.end());
}

TEST(GridCsvTest, DumpAndExportQuoteAsCsvLineDoes) {
  const FileKind& kind = *FindFileKind("itemname-e.dat");
  const int columns = static_cast<int>(kind.columns.size());
  Grid grid;
  PrepareGrid(grid, kind);
  // Each cell in every column, shifted by row, so that quoted cells meet
  // plain ones on both sides: in cp1251 columns and in UTF-16 ones.
  for (std::size_t row = 0; row < kCells.size(); ++row) {
    for (int c = 0; c < columns; ++c) {
      const std::string& text = kCells[(row + static_cast<std::size_t>(c)) % kCells.size()];
      grid.SetCellText(c, static_cast<int>(row), *TextToCell(grid.Encoding(c), Cp1251ToUtf8(text)));
    }
    grid.InsertRow("", static_cast<int>(row) + 1);
  }
  EXPECT_EQ(DumpCsv(grid, kind), ReferenceLines(grid, columns));
  EXPECT_EQ(ExportedCsv(grid, 2), kUtf8Bom + ReferenceLines(grid, 3));
}

TEST(GridCsvTest, ALongTableIsWrittenWholeAcrossItsParts) {
  const FileKind& kind = *FindFileKind("itemname-e.dat");
  Grid grid;
  PrepareGrid(grid, kind);
  const std::string cell =
      *TextToCell(grid.Encoding(1),
                  Cp1251ToUtf8(std::string(3000, '\xE9')));  // 6000 bytes of UTF-8 a cell: many rows a part
  for (int row = 0; row < 400; ++row) {
    grid.SetCellText(0, row, std::to_string(row));
    grid.SetCellText(1, row, cell);
    grid.InsertRow("", row + 1);
  }
  EXPECT_EQ(DumpCsv(grid, kind), ReferenceLines(grid, static_cast<int>(kind.columns.size())));
  EXPECT_EQ(ExportedCsv(grid, 1), kUtf8Bom + ReferenceLines(grid, 2));
}

TEST(GridCsvTest, AnEmptyTableGivesNoLines) {
  const FileKind& kind = *FindFileKind("itemname-e.dat");
  Grid grid;
  PrepareGrid(grid, kind);
  EXPECT_EQ(DumpCsv(grid, kind), "");
  EXPECT_EQ(ExportedCsv(grid, kind.LastColumn()), kUtf8Bom);
}

}  // namespace
}  // namespace orvanel

namespace orvanel::test {
namespace {

TEST(GridSheetSourceTest, ExportsTheGridsRowsStraightFromItWithTheLayoutsWidths) {
  const FileKind& kind = *FindFileKind("itemname-e.dat");
  Grid grid;
  PrepareGrid(grid, kind);
  grid.InsertRow("1001", 0);
  grid.SetCellText(1, 0, "Меч «острый» ё");                // a UTF-16 column's cell holds UTF-8
  grid.SetCellText(kind.LastColumn(), 0, "\x98\xA0\xFF");  // every byte is some character
  grid.InsertRow("01234568", 1);
  grid.SetCellText(2, 1, "+5");
  ASSERT_EQ(grid.RowCount(), 3);  // the blank last row is no sheet row

  std::vector<std::string> first(kind.columns.size());
  first[0] = "1001";
  first[1] = "Меч «острый» ё";
  first.back() =
      "\xC2\x98\xC2\xA0"
      "я";
  const SheetRows expected = {first, {"01234568", "", "+5"}};

  for (const char* extension : {".xls", ".xlsx"}) {
    const WorkbookFormat& format = FormatOf(extension);
    TempFolder folder;
    const std::string path = folder.File(std::string("items") + extension);
    RecordingProgress progress;
    const GridSheetSource source(grid, kind.columns, kind.LastColumn(), progress, LayoutPixels(kind));
    ASSERT_EQ(source.ColumnCount(), kind.columns.size());
    EXPECT_EQ(LayoutPixels(grid), LayoutPixels(kind));
    for (std::size_t c = 0; c < kind.columns.size(); ++c)
      EXPECT_EQ(source.ColumnPixels(c), kind.columns[c].width);
    WriteWorkbook(path, format, source);
    EXPECT_EQ(ReadWorkbook(path, format), expected) << extension;
    EXPECT_EQ(progress.steps, (std::vector<int>{0, 1}));
    ASSERT_FALSE(progress.texts.empty());
    EXPECT_EQ(progress.texts.back(), "Работаю....  Обработано записей: 2 из 2");
  }
}

}  // namespace
}  // namespace orvanel::test
