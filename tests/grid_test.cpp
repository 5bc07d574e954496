/*
 * Checks the Grid's cells, rows and selection, the notices it sends to its observer, and the
 * CellArena that stores texts. The observer tests put a small recorder on a Grid, change the Grid
 * and compare what was told, and in which order. The arena is tested through the Grid, with enough
 * rewrites to force compactions, and then on its own, where the offsets of its texts can be seen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/L_view.h"
#include "shell/cell_arena.h"

namespace orvanel {
namespace {

class GridTest : public ::testing::Test {
 protected:
  // InsertRow fills column 0 only, so column 1 starts empty in all ten rows.
  void SetUp() override {
    grid.AddColumn("a", 10, 0);
    grid.AddColumn("b", 10, 1);
    for (int r = 0; r < 10; ++r) grid.InsertRow("row" + std::to_string(r), r);
  }
  Grid grid;
};

// Row 10 is one past the last: writing there neither adds a row nor lands in another cell.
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

// The returned index tells where the row went: 100 is cut to 10, the end of the ten rows. An
// insertion at 2 moves the old row 2 to 3.
TEST_F(GridTest, InsertRowPastTheEndAppends) {
  EXPECT_EQ(grid.InsertRow("", 100), 10);
  EXPECT_EQ(grid.RowCount(), 11);
  EXPECT_EQ(grid.InsertRow("mid", 2), 2);
  EXPECT_EQ(grid.GetCellText(0, 2), "mid");
  EXPECT_EQ(grid.GetCellText(0, 3), "row2");
}

// Selecting row 3 adds it to the selection instead of replacing row 7. -1 stands for no row, both
// for the selection and for the focus.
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
  // Row insertions are told as "+first", a single cell as "column,row" and a rectangle as its two
  // corners, so one list shows the order across all three kinds.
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
  // Set only after the table is filled, so that the list starts with the changes under test.
  grid.SetObserver(&notices);
  {
    Grid::BulkChange bulk(grid);
    grid.SetCellText(1, 2, "a");
    {
      // The end of an inner BulkChange tells nothing: its cell joins the outer one's rectangle.
      // The cells (1,2), (0,5) and (2,3) span columns 0 to 2 and rows 2 to 5.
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
    // If the rectangle waited for the end of the scope, its row numbers would name the wrong cells
    // after this insertion. "e" then starts a new rectangle.
    grid.InsertRow("", 0);  // the cells are told before their rows move
    grid.SetCellText(1, 1, "e");
  }
  // Outside a bulk change the same call is told as a single cell, while one cell inside a bulk
  // change is told as a rectangle of one.
  grid.SetCellText(0, 0, "f");
  { Grid::BulkChange unchanged(grid); }
  EXPECT_EQ(notices.told, (std::vector<std::string>{"1,1-1,1", "+0", "1,1-1,1", "0,0"}));
  // "d" was written at row 1 and pushed down by the row inserted at 0.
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
  // These insertions happen in a table without an observer, so none of the thousand reaches the
  // counter.
  for (int r = 0; r < 1000; ++r) loaded.InsertRow(std::to_string(r), r);
  grid.Assign(std::move(loaded));
  EXPECT_EQ(counter.resets, 1);
  EXPECT_EQ(counter.inserts, 0);
  EXPECT_EQ(grid.RowCount(), 1000);
  EXPECT_EQ(grid.ColumnCount(), 1);
  EXPECT_EQ(grid.SelectedRow(), -1);
  // The fixture's grid outlives the local observer, so it must let go of the pointer before the
  // observer is destroyed.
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
  // Note() reads the row count through this pointer, so it must be set before the first notice.
  recorder.grid = &grid;
  grid.SetObserver(&recorder);
  const int rows = grid.RowCount();
  grid.InsertRow("x", 1);
  grid.RemoveRow(0);
  grid.ClearGrid();
  grid.SetObserver(nullptr);
  // From ten rows the counts run 10, 11 for the insertion, 11, 10 for the removal and 10, 0 for
  // the clearing: the old count before the change, the new one after it.
  const std::vector<std::string> expected = {
      "insert? " + std::to_string(rows),     "insert " + std::to_string(rows + 1),
      "remove? " + std::to_string(rows + 1), "remove " + std::to_string(rows),
      "reset? " + std::to_string(rows),      "reset 0"};
  EXPECT_EQ(recorder.notices, expected);
}

// The text that round of the rewrites below gives its cell.
std::string Rewritten(int round) {
  // Round 905 gives 105 times 'v' and then "905". The number at the end keeps two rounds apart
  // even where their length and letter agree.
  return std::string(static_cast<std::size_t>(100 + round % 900), static_cast<char>('a' + round % 26)) +
         std::to_string(round);
}

TEST_F(GridTest, CellsKeepTheirTextsThroughTheCompactionsOfManyRewritesAndRemovals) {
  // Round r rewrites cell (r % 2, r % 10); mostly each text is longer than
  // the one before it in its cell, which is left behind as garbage: some
  // 10 MB of it in all, several compactions' worth.
  constexpr int kRounds = 20000;
  // Both remainders come from the same round, so column 0 is rewritten in even rows only and
  // column 1 in odd rows only. The other ten cells show that compaction also keeps texts nobody
  // touches.
  for (int round = 0; round < kRounds; ++round) grid.SetCellText(round % 2, round % 10, Rewritten(round));
  for (int row = 0; row < 10; ++row) {
    for (int column = 0; column < 2; ++column) {
      std::string expected = column == 0 ? "row" + std::to_string(row) : std::string();  // never rewritten
      // Going back from the last round, the first hit is the text that must still be there. A cell
      // that was not rewritten finds no hit and keeps its first text.
      for (int round = kRounds - 1; round >= 0; --round)
        if (round % 2 == column && round % 10 == row) {
          expected = Rewritten(round);
          break;
        }
      EXPECT_EQ(grid.GetCellText(column, row), expected) << column << "," << row;
    }
  }
  // Rows removed leave garbage too; the rows that stay keep their texts.
  const std::string kept0 = grid.GetCellText(0, 9), kept1 = grid.GetCellText(1, 9);
  // Row 0 is removed nine times, as the rows below move up each time; the old row 9 is what
  // remains.
  for (int r = 0; r < 9; ++r) grid.RemoveRow(0);
  ASSERT_EQ(grid.RowCount(), 1);
  EXPECT_EQ(grid.GetCellText(0, 0), kept0);
  EXPECT_EQ(grid.GetCellText(1, 0), kept1);
  // What stays is "row9" with 4 bytes and the text of round 19999 with 304, thus 308 bytes,
  // whatever garbage still lies in the arena.
  EXPECT_EQ(grid.TextBytes(), kept0.size() + kept1.size()) << "only the live texts count";
}

TEST(CellArenaTest, ReleasedLongTextSlotsAreReusedAndShortTextsShrinkInPlace) {
  CellArena arena;
  // All three are just over the limit for long texts. The third is two bytes longer than the first
  // and still has to fit its slot.
  const std::string longA(CellArena::kLongText + 1, 'a'), longB(CellArena::kLongText + 2, 'b'),
      longC(CellArena::kLongText + 3, 'c');
  const CellArena::Ref a = arena.Store(longA);
  const CellArena::Ref b = arena.Store(longB);
  arena.Release(a);
  const CellArena::Ref c = arena.Store(longC);
  EXPECT_EQ(c.offset, a.offset) << "the released slot is taken again";
  EXPECT_EQ(arena.View(c), longC);
  EXPECT_EQ(arena.View(b), longB) << "the other long text is untouched";

  // A long text replaced by a long one keeps its slot; a short text by a
  // shorter one keeps its place.
  const CellArena::Ref c2 = arena.Replace(c, longA);
  EXPECT_EQ(c2.offset, c.offset);
  EXPECT_EQ(arena.View(c2), longA);
  // In UTF-8 these are 19 bytes and the replacement takes 10, so the new text fits where the old
  // one stood.
  const CellArena::Ref s = arena.Store("шесть букв");
  const CellArena::Ref s2 = arena.Replace(s, "шесть");
  EXPECT_EQ(s2.offset, s.offset);
  EXPECT_EQ(arena.View(s2), "шесть");
  // A longer short text moves; the empty text takes no bytes.
  const CellArena::Ref s3 = arena.Replace(s2, "шесть букв и ещё");
  EXPECT_EQ(arena.View(s3), "шесть букв и ещё");
  const CellArena::Ref empty = arena.Replace(s3, "");
  EXPECT_EQ(empty.size, 0u);
  EXPECT_EQ(arena.View(empty), "");
  // The two long texts are all that is left: the short one was replaced by the empty text, and
  // replaced or released bytes do not count.
  EXPECT_EQ(arena.LiveBytes(), longB.size() + longA.size());
}

TEST(CellArenaTest, CompactionIsAskedForOnceGarbageOutweighsTheLiveTextsAndFillsAPage) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;  // the page is 2 MiB
  struct Case {
    std::size_t live, garbage;
    bool compact;
  } cases[] = {
      {1000, 1 * kMiB, false},      // little garbage, however little is live
      {1000, 3 * kMiB, true},       //
      {4 * kMiB, 3 * kMiB, false},  // more live than garbage
      {2 * kMiB, 3 * kMiB, true},
  };
  // This must not be longer than kLongText: the slot of a released long text is taken again by the
  // next Store, and no garbage would build up.
  const std::string text(1000, 't');
  for (const Case& c : cases) {
    CellArena arena;
    // Whole texts are stored until the amount is reached, so 1000 bytes is one text and 4 MiB is
    // 4195 of them, slightly more than asked for.
    for (std::size_t bytes = 0; bytes < c.live; bytes += text.size()) arena.Store(text);
    // A text stored and released at once adds to the garbage and leaves the live bytes as they
    // were.
    for (std::size_t bytes = 0; bytes < c.garbage; bytes += text.size()) arena.Release(arena.Store(text));
    EXPECT_EQ(arena.NeedsCompaction(), c.compact) << c.live << " live, " << c.garbage << " garbage";
  }
}

}  // namespace
}  // namespace orvanel
