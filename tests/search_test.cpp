/*
 * Checks the row search and two editor commands built on the selection, find and choose colour.
 * The search tests call FindNextRow directly on a prepared grid and compare the row it returns, -1
 * standing for no match. The last test drives an Editor over a fake window and dialogs: the
 * answers are queued first, then the command that takes them is dispatched, and the grid shows the
 * result.
 */
#include "shell/search.h"

#include <gtest/gtest.h>

#include "editor_fakes.h"
#include "test_support.h"

namespace orvanel::test {
namespace {

// A grid of 14 rows (the last blank) whose column 1 holds "row N", with
// "Wolf" in rows 3, 7 and 12 and "wolf" in row 9.
class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int c = 0; c < 11; ++c) grid.AddColumn("", 10, c);
    for (int r = 0; r < 14; ++r) grid.InsertRow(std::to_string(r), r);
    for (int r : {3, 7, 12}) grid.SetCellText(1, r, "the Wolf");
    grid.SetCellText(3, 12, "Wolf again");
    grid.SetCellText(4, 9, "wolf");
    // Lies between rows 7 and 12 on purpose: a search from row 7 that looked beyond column 4 would
    // stop at 10 instead of 12.
    grid.SetCellText(6, 10, "Wolf beyond column 4");
  }
  Grid grid;
};

TEST_F(SearchTest, WalksDownFromTheFocusedRowWithoutWrapping) {
  EXPECT_EQ(FindNextRow(grid, "Wolf"), 3) << "no focus: from row 0";
  grid.SelectRow(7);
  EXPECT_EQ(FindNextRow(grid, "Wolf"), 12);
  grid.SelectRow(12);
  EXPECT_EQ(FindNextRow(grid, "Wolf"), -1);
}

TEST_F(SearchTest, ComparesBytesInTheFirstFiveColumnsOnly) {
  EXPECT_EQ(FindNextRow(grid, "wolf"), 9) << "letter case counts";
  EXPECT_EQ(FindNextRow(grid, "beyond"), -1) << "column 6 is not searched";
  EXPECT_EQ(FindNextRow(grid, ""), -1);
  grid.SelectRow(0);
  // The numbers 1 to 9 hold no digit 0, so the next match is in row 10.
  EXPECT_EQ(FindNextRow(grid, "0"), 10) << "row 0 itself is passed over";
}

TEST(EditorSearchAndColourTest, FindSelectsTheRowAndColourEditsTheSelectedRow) {
  Grid grid;
  FakeWindow window;
  FakeDialogs dialogs;
  Editor editor(grid, window, dialogs);
  TempFolder folder;
  const Bytes file = DatFile(Cat({Dword(1), B({3, 'a', 'b', 0}), B({0}), Dword(0xFF1A2B3C), Dword(2),
                                  B({3, 'c', 'd', 0}), B({0}), Dword(0)}),
                             2);
  dialogs.openAnswers.push_back(folder.Write("npcname-e.dat", file));
  editor.Dispatch(kOpenCommand);

  window.searchText = "cd";
  editor.Dispatch(kFindButton);
  EXPECT_EQ(grid.FocusedRow(), 1);
  EXPECT_TRUE(grid.IsSelected(1));
  EXPECT_FALSE(window.searchVisible);

  grid.SetSelection({0}, 0);
  dialogs.colourAnswers = {std::nullopt, 0x0000FFu};
  editor.Dispatch(kChooseColourCommand);  // cancelled
  EXPECT_EQ(grid.GetCellText(2, 0), "FF1A2B3C");
  EXPECT_FALSE(editor.IsModified());
  editor.Dispatch(kChooseColourCommand);
  // The dialog's colours have red in the lowest byte and no alpha, the cell's text is alpha, red,
  // green, blue: FF1A2B3C is offered as 3C2B1A, and the answer 0000FF is stored as FFFF0000.
  EXPECT_EQ(dialogs.initialColours, (std::vector<std::uint32_t>{0x3C2B1A, 0x3C2B1A}));
  EXPECT_EQ(grid.GetCellText(2, 0), "FFFF0000");
  EXPECT_TRUE(editor.IsModified());
}

}  // namespace
}  // namespace orvanel::test
