#include "shell/edit_history.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "shell/L_view.h"
#include "tables/thread_start.h"

namespace orvanel {
namespace {

using Cells = std::vector<std::vector<std::string>>;

Cells CellsOf(const Grid& grid) {
  Cells cells(static_cast<std::size_t>(grid.ColumnCount()));
  for (int c = 0; c < grid.ColumnCount(); ++c)
    for (int r = 0; r < grid.RowCount(); ++r)
      cells[static_cast<std::size_t>(c)].push_back(grid.GetCellText(c, r));
  return cells;
}

struct Change {
  int column;
  int row;
  std::string text;
};

// Makes the changes in grid as the editor does: each cell keeps the text
// the Grid held before it.
CellEdits Edit(Grid& grid, const std::vector<Change>& changes) {
  CellEdits edits;
  for (const Change& change : changes) {
    // Must come before SetCellText, or the record would keep the new text and an undo would change
    // nothing.
    edits.Add(change.column, change.row, grid.CellRef(change.column, change.row));
    grid.SetCellText(change.column, change.row, change.text);
  }
  return edits;
}

// Three columns of twelve rows.
void Fill(Grid& grid) {
  for (int c = 0; c < 3; ++c) grid.AddColumn("c" + std::to_string(c), 10, c);
  for (int r = 0; r < 12; ++r) {
    grid.InsertRow("r" + std::to_string(r), r);
    // Each row gets a different text, so a swap that hits the wrong row shows.
    grid.SetCellText(1, r, "text of row " + std::to_string(r));
  }
}

// Rows up and down (negative steps), a cell changed twice far apart (in
// different blocks once compressed), empty texts both ways, a text longer
// than the arena keeps in its pages, and bytes of every value.
const std::vector<Change> kChanges = {
    {1, 11, "last"},
    {0, 2, ""},
    {2, 0, std::string("\0\xFF\x80 bytes", 9)},
    {1, 3, std::string(5000, 'w')},
    {0, 2, "twice"},
    {1, 0, "first"},
    {2, 7, "set"},
    {1, 11, "again"},
    {1, 3, "short again"},
};

TEST(CellEditsTest, UndoAndRedoSwapEveryCellBackAndForthCompressedOrNot) {
  struct Case {
    const char* name;
    bool compressed;
    std::size_t cellsPerBlock;
  };
  // The nine changes make nine, five, three or one block.
  for (const Case& c : std::vector<Case>{{"uncompressed", false, 0},
                                         {"one cell a block", true, 1},
                                         {"two cells a block", true, 2},
                                         {"blocks of four and one", true, 4},
                                         {"one block", true, CellEdits::kCellsPerBlock}}) {
    Grid grid;
    Fill(grid);
    const Cells before = CellsOf(grid);
    CellEdits edits = Edit(grid, kChanges);
    const Cells after = CellsOf(grid);
    if (c.compressed) edits.Compress(c.cellsPerBlock);
    EXPECT_EQ(edits.compressed(), c.compressed) << c.name;
    EXPECT_EQ(edits.size(), kChanges.size()) << c.name;
    // Every swap replaces the stored texts, so later rounds work on what earlier ones left.
    for (int round = 0; round < 3; ++round) {
      // Undo has to run from the last change to the first: cell (1, 11) was set to "last" and then
      // to "again", and undoing in the order of the changes would leave it at "last".
      edits.SwapWith(grid, true);
      EXPECT_EQ(CellsOf(grid), before) << c.name << ", undo " << round;
      edits.SwapWith(grid, false);
      EXPECT_EQ(CellsOf(grid), after) << c.name << ", redo " << round;
    }
  }
}

// Packed block by block as the cells come (on other threads, or on this
// one when none starts), an edit swaps and visits as one compressed at the end.
TEST(CellEditsTest, AnEditPackedAsItIsMadeIsTheEditCompressedAtTheEnd) {
  for (const int allowedThreads : {-1, 0}) {
    for (const std::size_t cellsPerBlock : {std::size_t{1}, std::size_t{2}, std::size_t{4}}) {
      std::optional<RefuseThreadsForTesting> refusal;
      if (allowedThreads >= 0) refusal.emplace(allowedThreads);
      Grid grid;
      Fill(grid);
      const Cells before = CellsOf(grid);
      CellEdits edits;
      for (const Change& change : kChanges) {
        edits.Add(change.column, change.row, grid.CellRef(change.column, change.row));
        grid.SetCellText(change.column, change.row, change.text);
        edits.PackFullBlocks(cellsPerBlock);
      }
      const Cells after = CellsOf(grid);
      const std::string what =
          "blocks of " + std::to_string(cellsPerBlock) + (allowedThreads == 0 ? ", no thread" : ", threads");
      EXPECT_TRUE(edits.compressed()) << what;
      EXPECT_THROW(edits.SwapWith(grid, true), std::logic_error) << what << ": not before Compress";
      edits.Compress(cellsPerBlock);
      std::vector<std::pair<int, int>> visited;
      edits.ForEach([&](int column, int row) {
        visited.emplace_back(column, row);
        return true;
      });
      EXPECT_EQ(visited.size(), kChanges.size()) << what;
      for (int round = 0; round < 2; ++round) {
        edits.SwapWith(grid, true);
        EXPECT_EQ(CellsOf(grid), before) << what << ", undo " << round;
        edits.SwapWith(grid, false);
        EXPECT_EQ(CellsOf(grid), after) << what << ", redo " << round;
      }
    }
  }
}

TEST(CellEditsTest, PlacesAndSizesSurviveCompression) {
  Grid grid;
  Fill(grid);
  CellEdits edits = Edit(grid, kChanges);
  const std::size_t keptBefore = edits.TextBytes();
  std::vector<std::pair<int, int>> added;
  added.reserve(kChanges.size());
  for (const Change& change : kChanges) added.emplace_back(change.column, change.row);
  for (const bool compress : {false, true}) {
    if (compress) edits.Compress(2);
    std::vector<std::pair<int, int>> visited;
    edits.ForEach([&](int column, int row) {
      visited.emplace_back(column, row);
      return true;
    });
    EXPECT_EQ(visited, added) << "compressed: " << compress;
    int seen = 0;
    edits.ForEach([&](int, int) { return ++seen < 3; });
    EXPECT_EQ(seen, 3) << "a visit that returns false ends the walk";
    // The first change added, not the topmost cell.
    EXPECT_EQ(edits.First().column, 1);
    EXPECT_EQ(edits.First().row, 11);
    EXPECT_EQ(edits.LowestRow(), 0);
    EXPECT_EQ(edits.HighestRow(), 11);
    // TextBytes counts the texts at full length, compressed or not.
    EXPECT_EQ(edits.TextBytes(), keptBefore);
  }
  // Undone, each cell keeps the text its change set.
  edits.SwapWith(grid, true);
  // The sum is 5042 bytes; cells changed twice count twice, as each edit takes back the text of
  // its own change.
  std::size_t set = 0;
  for (const Change& change : kChanges) set += change.text.size();
  EXPECT_EQ(edits.TextBytes(), set);
}

}  // namespace
}  // namespace orvanel
