#include <gtest/gtest.h>

#include "shell/L_view.h"

namespace orvanel {
namespace {

class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grid.AddColumn("a", 10, 0);
    grid.AddColumn("b", 10, 1);
    for (int r = 0; r < 10; ++r) grid.InsertRow("row" + std::to_string(r), r);
  }
  Grid grid;
};

TEST_F(GridTest, CellsOutsideTheTableReadAsEmptyAndIgnoreWrites) {
  EXPECT_EQ(grid.GetCellText(4, 0), "");
  EXPECT_EQ(grid.GetCellText(0, grid.RowCount()), "");
  EXPECT_EQ(grid.GetCellText(-1, 0), "");
  grid.SetCellText(0, 10, "x");
  grid.SetCellText(5, 0, "x");
  EXPECT_EQ(grid.RowCount(), 10);
  EXPECT_EQ(grid.GetCellText(0, 0), "row0");
}

TEST_F(GridTest, AFiveThousandCharacterCellReadsBackWhole) {
  const std::string text(5000, 'z');
  grid.SetCellText(1, 3, text);
  EXPECT_EQ(grid.GetCellText(1, 3), text);
}

TEST_F(GridTest, InsertRowPastTheEndAppends) {
  EXPECT_EQ(grid.InsertRow("", 100), 10);
  EXPECT_EQ(grid.RowCount(), 11);
  EXPECT_EQ(grid.InsertRow("mid", 2), 2);
  EXPECT_EQ(grid.GetCellText(0, 2), "mid");
  EXPECT_EQ(grid.GetCellText(0, 3), "row2");
}

TEST_F(GridTest, SelectionKeepsOtherRowsAndMovesTheFocus) {
  EXPECT_EQ(grid.SelectedRow(), -1);
  EXPECT_EQ(grid.FocusedRow(), -1);
  grid.SelectRow(7);
  grid.SelectRow(3);
  EXPECT_EQ(grid.SelectedRow(), 3);
  EXPECT_TRUE(grid.IsSelected(7));
  EXPECT_EQ(grid.FocusedRow(), 3);
  grid.InsertRow("", 0);  // selection and focus follow their rows
  EXPECT_EQ(grid.SelectedRow(), 4);
  EXPECT_EQ(grid.FocusedRow(), 4);
}

TEST_F(GridTest, ClearGridRemovesRowsAndColumns) {
  grid.ClearGrid();
  EXPECT_EQ(grid.RowCount(), 0);
  EXPECT_EQ(grid.ColumnCount(), 0);
}

TEST(GridBulkChangeTest, TellsTheRectangleAroundItsCellsOnceAndSingleCellsOtherwise) {
  struct Notices : GridObserver {
    std::vector<std::string> told;
    void GridAboutToReset() override {}
    void GridReset() override {}
    void RowsAboutToBeInserted(int, int) override {}
    void RowsAboutToBeRemoved(int, int) override {}
    void RowsInserted(int first, int) override { told.push_back("+" + std::to_string(first)); }
    void RowsRemoved(int, int) override {}
    void CellChanged(int column, int row) override {
      told.push_back(std::to_string(column) + "," + std::to_string(row));
    }
    void CellsChanged(int firstColumn, int firstRow, int lastColumn, int lastRow) override {
      told.push_back(std::to_string(firstColumn) + "," + std::to_string(firstRow) + "-" +
                     std::to_string(lastColumn) + "," + std::to_string(lastRow));
    }
    void SelectionChanged() override {}
  } notices;
  Grid grid;
  for (int c = 0; c < 3; ++c) grid.AddColumn("c", 10, c);
  for (int r = 0; r < 8; ++r) grid.InsertRow("", r);
  grid.SetObserver(&notices);
  {
    Grid::BulkChange bulk(grid);
    grid.SetCellText(1, 2, "a");
    {
      Grid::BulkChange inner(grid);
      grid.SetCellText(0, 5, "b");
    }
    grid.SetCellText(2, 3, "c");
  }
  EXPECT_EQ(notices.told, (std::vector<std::string>{"0,2-2,5"}));
  notices.told.clear();
  {
    Grid::BulkChange bulk(grid);
    grid.SetCellText(1, 1, "d");
    grid.InsertRow("", 0);  // the cells are told before their rows move
    grid.SetCellText(1, 1, "e");
  }
  grid.SetCellText(0, 0, "f");
  { Grid::BulkChange unchanged(grid); }
  EXPECT_EQ(notices.told, (std::vector<std::string>{"1,1-1,1", "+0", "1,1-1,1", "0,0"}));
  EXPECT_EQ(grid.CellRef(1, 2), "d");
  grid.SetObserver(nullptr);
}

TEST_F(GridTest, AssignTakesTheOtherTableWithOneResetNotice) {
  struct Counter : GridObserver {
    int resets = 0, inserts = 0;
    void GridAboutToReset() override {}
    void GridReset() override { ++resets; }
    void RowsAboutToBeInserted(int, int) override {}
    void RowsInserted(int, int) override { ++inserts; }
    void RowsAboutToBeRemoved(int, int) override {}
    void RowsRemoved(int, int) override {}
    void CellChanged(int, int) override {}
    void CellsChanged(int, int, int, int) override {}
    void SelectionChanged() override {}
  } counter;
  grid.SetObserver(&counter);
  Grid loaded;
  loaded.AddColumn("x", 5, 0);
  for (int r = 0; r < 1000; ++r) loaded.InsertRow(std::to_string(r), r);
  grid.Assign(std::move(loaded));
  EXPECT_EQ(counter.resets, 1);
  EXPECT_EQ(counter.inserts, 0);
  EXPECT_EQ(grid.RowCount(), 1000);
  EXPECT_EQ(grid.ColumnCount(), 1);
  EXPECT_EQ(grid.SelectedRow(), -1);
  grid.SetObserver(nullptr);
}

// Item models must be told of rows before the Grid changes and after; the
// row count each notice sees shows which side of the change it stands on.
TEST_F(GridTest, RowNoticesComeBeforeAndAfterTheChange) {
  struct Recorder : GridObserver {
    const Grid* grid = nullptr;
    std::vector<std::string> notices;
    void Note(const char* what) { notices.push_back(what + std::to_string(grid->RowCount())); }
    void GridAboutToReset() override { Note("reset? "); }
    void GridReset() override { Note("reset "); }
    void RowsAboutToBeInserted(int, int) override { Note("insert? "); }
    void RowsInserted(int, int) override { Note("insert "); }
    void RowsAboutToBeRemoved(int, int) override { Note("remove? "); }
    void RowsRemoved(int, int) override { Note("remove "); }
    void CellChanged(int, int) override {}
    void CellsChanged(int, int, int, int) override {}
    void SelectionChanged() override {}
  } recorder;
  recorder.grid = &grid;
  grid.SetObserver(&recorder);
  const int rows = grid.RowCount();
  grid.InsertRow("x", 1);
  grid.RemoveRow(0);
  grid.ClearGrid();
  grid.SetObserver(nullptr);
  const std::vector<std::string> expected = {
      "insert? " + std::to_string(rows),     "insert " + std::to_string(rows + 1),
      "remove? " + std::to_string(rows + 1), "remove " + std::to_string(rows),
      "reset? " + std::to_string(rows),      "reset 0"};
  EXPECT_EQ(recorder.notices, expected);
}

}  // namespace
}  // namespace orvanel
