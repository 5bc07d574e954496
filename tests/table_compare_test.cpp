#include "shell/table_compare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace orvanel {
namespace {

using test::FillGrid;
using test::Rows;

// A shown row as text: "=0", "+1", "~2:1 3", "-0" (the mark, the row, the
// changed columns).
std::vector<std::string> Describe(const TableComparison& comparison) {
  std::vector<std::string> described;
  for (const ComparedRow& row : comparison.Rows()) {
    const char* mark = row.mark == RowDifference::Same      ? "="
                       : row.mark == RowDifference::Added   ? "+"
                       : row.mark == RowDifference::Changed ? "~"
                                                            : "-";
    std::string text = mark + std::to_string(row.row);
    for (std::size_t i = 0; i < row.changedColumns.size(); ++i)
      text += (i == 0 ? ":" : " ") + std::to_string(row.changedColumns[i]);
    described.push_back(text);
  }
  return described;
}

TEST(TableCompareTest, MarksRowsByKeyAndShowsRemovedOnesWhereTheyStood) {
  struct Case {
    const char* what;
    // A row found only in open counts as added, one found only in other as removed.
    Rows open, other;
    std::vector<std::string> shown;
    int added, removed, changed;
  };
  // In the removed rows case, id 1 had nothing before it in other and goes to the top; id 3 stood
  // after id 2, so it follows open row 0.
  const Case cases[] = {
      {"equal tables", {{"1", "a"}, {"2", "b"}}, {{"1", "a"}, {"2", "b"}}, {"=0", "=1"}, 0, 0, 0},
      {"a changed cell and an added row",
       {{"1", "a", "x"}, {"3", "c"}},
       {{"1", "a", "y"}},
       {"~0:2", "+1"},
       1,
       0,
       1},
      {"removed rows stand after the row that stood before them, or at the top",
       {{"2", "b"}, {"4", "d"}},
       {{"1", "a"}, {"2", "b"}, {"3", "c"}, {"4", "d"}},
       {"-0", "=0", "-2", "=1"},
       0,
       2,
       0},
      {"order does not matter, the key does",
       {{"2", "b"}, {"1", "a"}},
       {{"1", "a"}, {"2", "b"}},
       {"=0", "=1"},
       0,
       0,
       0},
      {"an empty open table shows the other's rows as removed", {}, {{"1", "a"}}, {"-0"}, 0, 1, 0},
  };
  const FileKind& kind = *FindFileKind("npcname-e.dat");
  for (const Case& c : cases) {
    Grid open, other;
    FillGrid(open, kind, c.open);
    FillGrid(other, kind, c.other);
    const TableComparison comparison = TableComparison::Compare(kind, open, other);
    EXPECT_EQ(Describe(comparison), c.shown) << c.what;
    EXPECT_EQ(comparison.Added(), c.added) << c.what;
    EXPECT_EQ(comparison.Removed(), c.removed) << c.what;
    EXPECT_EQ(comparison.Changed(), c.changed) << c.what;
  }
}

TEST(TableCompareTest, TheNextDifferenceGoesRoundOnceEitherWay) {
  const FileKind& kind = *FindFileKind("npcname-e.dat");
  Grid open, other;
  FillGrid(open, kind, {{"1", "a"}, {"2", "changed"}, {"3", "c"}, {"5", "new"}});
  FillGrid(other, kind, {{"1", "a"}, {"2", "b"}, {"3", "c"}});
  const TableComparison comparison = TableComparison::Compare(kind, open, other);
  // The walks below rely on this layout, with differences at shown rows 1 and 3 only.
  ASSERT_EQ(Describe(comparison), (std::vector<std::string>{"=0", "~1:1", "=2", "+3"}));
  // Pairs of a start and the expected stop. A start of -1 enters from the top, and 3, the last
  // difference, goes round to 1.
  const std::pair<int, int> forward[] = {{-1, 1}, {0, 1}, {1, 3}, {3, 1}};
  for (const auto& [from, next] : forward) EXPECT_EQ(comparison.NextDifference(from, false), next) << from;
  // Backwards, -1 enters from the end, and a start that is no difference, such as 2, gives the
  // nearest one above.
  const std::pair<int, int> backward[] = {{-1, 3}, {3, 1}, {1, 3}, {2, 1}};
  for (const auto& [from, next] : backward) EXPECT_EQ(comparison.NextDifference(from, true), next) << from;
  EXPECT_EQ(comparison.ShownRowOf(3), 3);

  // A grid compared with itself has nothing to stop at, so the search must end with -1 instead of
  // circling.
  Grid same;
  FillGrid(same, kind, {{"1", "a"}});
  EXPECT_EQ(TableComparison::Compare(kind, same, same).NextDifference(-1, false), -1);
}

}  // namespace
}  // namespace orvanel
