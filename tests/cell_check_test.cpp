// Finding the cells a kind cannot write, by its own writer.
#include "tables/cell_check.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace orvanel::test {
namespace {

const FileKind& Npcs() { return *FindFileKind("npcname-e.dat"); }

// column, row of each error.
std::vector<std::pair<int, int>> Places(const BadCells& bad) {
  std::vector<std::pair<int, int>> places;
  for (const CellError& cell : bad.cells) places.emplace_back(cell.column, cell.row);
  return places;
}

TEST(BadCellsTest, EveryCellTheSaveRefusesIsFoundInOrder) {
  Grid grid;
  FillGrid(
      grid, Npcs(),
      {{"1", "a", "FF000000", ""}, {"x", "b", "12", ""}, {"3", "c", "FF000000", ""}, {"4", "d", "ZZ", ""}});
  const BadCells all = FindBadCells(Npcs(), grid, 20);
  EXPECT_EQ(Places(all), (std::vector<std::pair<int, int>>{{0, 1}, {2, 1}, {2, 3}}));
  EXPECT_EQ(all.more, 0u);
  EXPECT_TRUE(all.complete);
  EXPECT_EQ(all.cells[1].text, "12");
  EXPECT_EQ(all.cells[1].problem, "нужно ровно 8 шестнадцатеричных цифр");

  const BadCells two = FindBadCells(Npcs(), grid, 2);
  EXPECT_EQ(two.cells.size(), 2u);
  EXPECT_EQ(two.more, 1u);
  EXPECT_EQ(grid.GetCellText(2, 1), "12") << "the table itself is left as it is";

  Grid good;
  FillGrid(good, Npcs(), {{"1", "a", "FF000000", ""}});
  EXPECT_TRUE(FindBadCells(Npcs(), good, 20).cells.empty());
  EXPECT_TRUE(FindBadCells(*FindFileKind("mlist.htm"), grid, 20).cells.empty()) << "a read-only kind";
}

TEST(BadCellsTest, ACellIsJudgedAsItsRowIsWritten) {
  Grid grid;
  FillGrid(grid, Npcs(), {{"1", "a", "FF00", ""}, {"x", "b", "FF000000", ""}, {"y", "c", "ZZ", ""}});
  struct Case {
    int column, row;
    bool bad;
  };
  const Case cases[] = {
      {2, 0, true},   // too short
      {0, 0, false},  // fits
      {0, 1, true},   // not a number
      {2, 1, false},  // fits, whatever the other rows hold
      {2, 2, false},  // bad, but its row's id stands before it and is not judged past
      {0, 3, false},  // the blank last row is never written
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckCell(Npcs(), grid, c.column, c.row).has_value(), c.bad) << c.column << "," << c.row;
  EXPECT_EQ(CheckCell(Npcs(), grid, 2, 0)->problem, "нужно ровно 8 шестнадцатеричных цифр");
}

// A record refused as a whole, or a cell nothing gets past, ends the look:
// what was found is told, and that the count may be short.
TEST(BadCellsTest, ALookThatCannotGoOnSaysItIsIncomplete) {
  struct Case {
    const char* name;
    TableWriter write;
  };
  const Case cases[] = {
      {"a whole record",
       [](const CellTable&, Progress&, ByteSink&) { throw CellError(0, -1, "", "запись не помещается"); }},
      {"a cell no text gets past", [](const CellTable& grid, Progress&,
                                      ByteSink&) { throw CellError(0, 1, grid.GetCellText(1, 0), "нет"); }},
  };
  for (const Case& c : cases) {
    FileKind kind = Npcs();
    kind.write = c.write;
    Grid grid;
    FillGrid(grid, Npcs(), {{"1", "a", "FF000000", ""}});
    const BadCells bad = FindBadCells(kind, grid, 20);
    EXPECT_EQ(bad.cells.size(), 1u) << c.name;
    EXPECT_FALSE(bad.complete) << c.name;
  }
}

}  // namespace
}  // namespace orvanel::test
