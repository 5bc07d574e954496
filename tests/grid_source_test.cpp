/*
 * Fills a Grid with two records, writes it as an .xls and an .xlsx workbook through a
 * GridSheetSource, and reads both back to compare them with the cells turned into UTF-8. The
 * source also supplies the column widths and reports progress while the rows are written.
 */
#include <gtest/gtest.h>

#include "editor_fakes.h"
#include "exchange/grid_export_source.h"
#include "tables/unicode.h"
#include "test_support.h"
#include "workbook_format_of.h"

namespace orvanel::test {
namespace {

TEST(GridSheetSourceTest, ExportsTheGridsRowsStraightFromItWithTheLayoutsWidths) {
  const FileKind& kind = *FindFileKind("itemname-e.dat");
  Grid grid;
  PrepareGrid(grid, kind);
  const std::string cp1251Sword = *Utf8ToCp1251("Меч «острый» ё");
  grid.InsertRow("1001", 0);
  grid.SetCellText(1, 0, cp1251Sword);
  grid.SetCellText(kind.LastColumn(), 0, "\x98\xA0\xFF");  // every byte is some character
  // Both this text and "+5" look like numbers; the leading zero and the plus sign must survive the
  // workbook.
  grid.InsertRow("01234568", 1);
  grid.SetCellText(2, 1, "+5");
  ASSERT_EQ(grid.RowCount(), 3);  // the blank last row is no sheet row

  SheetRows expected(2, std::vector<std::string>(kind.columns.size()));
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c <= kind.LastColumn(); ++c)
      expected[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = Cp1251ToUtf8(grid.CellRef(c, r));
  // The rows read back end at their last filled cell, so the empty cells at the end are cut here
  // too. Empty cells between filled ones stay: the second row becomes "01234568", "", "+5".
  for (auto& row : expected)
    while (!row.empty() && row.back().empty()) row.pop_back();

  for (const auto format : {FormatOf(".xls"), FormatOf(".xlsx")}) {
    TempFolder folder;
    const std::string path = folder.File(format == FormatOf(".xls") ? "items.xls" : "items.xlsx");
    RecordingProgress progress;
    const GridSheetSource source(grid, kind.LastColumn(), progress, LayoutPixels(kind));
    ASSERT_EQ(source.ColumnCount(), kind.columns.size());
    EXPECT_EQ(LayoutPixels(grid), LayoutPixels(kind));
    for (std::size_t c = 0; c < kind.columns.size(); ++c)
      EXPECT_EQ(source.ColumnPixels(c), kind.columns[c].width);
    WriteWorkbook(path, format, source);
    EXPECT_EQ(ReadWorkbook(path, format), expected);
    // One step for each of the two records, and none for the blank last row.
    EXPECT_EQ(progress.steps, (std::vector<int>{0, 1}));
    ASSERT_FALSE(progress.texts.empty());
    EXPECT_EQ(progress.texts.back(), "Работаю....  Обработано записей: 2 из 2");
  }
}

}  // namespace
}  // namespace orvanel::test
