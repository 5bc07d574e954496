// The compare view's marks and its steps from difference to difference.
#include "platform/compare_view.h"

#include <gtest/gtest.h>

#include <QColor>

#include "../test_support.h"

namespace orvanel::test {
namespace {

// Two small tables are compared, and the result is checked first as a model and then in the view
// that steps through it. Both tests use the same sample, whose four model rows are, in order,
// unchanged, changed, removed and added, so the differences stand at rows 1, 2 and 3. The first
// test reads texts, colours and row headers straight from the model. The second hands the model to
// the view and follows its current row and status text.
std::unique_ptr<Grid> TableOf(const FileKind& kind, const Rows& rows) {
  auto grid = std::make_unique<Grid>();
  FillGrid(*grid, kind, rows);
  return grid;
}

// The open table has NPC 2 changed in its name, NPC 4 added and lacks NPC 3.
std::unique_ptr<CompareModel> Sample() {
  const FileKind& kind = *FindFileKind("npcname-e.dat");
  auto open = TableOf(
      kind,
      {{"1", "Guard", "00000000", ""}, {"2", "Strazh", "00000000", ""}, {"4", "Baker", "00000000", ""}});
  auto other = TableOf(
      kind,
      {{"1", "Guard", "00000000", ""}, {"2", "Guard II", "00000000", ""}, {"3", "Smith", "00000000", ""}});
  // The comparison must be made while both pointers still own their grids, since the return below
  // moves them into the model.
  TableComparison comparison = TableComparison::Compare(kind, *open, *other);
  return std::make_unique<CompareModel>(kind, std::move(open), std::move(other), std::move(comparison));
}

QVariant Cell(const CompareModel& model, int row, int column, int role) {
  return model.data(model.index(row, column), role);
}

TEST(CompareViewTest, MarksAddedRemovedAndChangedCells) {
  const auto model = Sample();
  // Three rows of the open table and the one only the other table has. The cases below index up to
  // row 3, so a smaller model must stop the test here.
  ASSERT_EQ(model->rowCount(), 4);
  struct Case {
    int row, column;
    QString text;
    QVariant background;
    QString header;
  };
  // An invalid QVariant means no mark. Headers count the open table's own rows from 1: the removed
  // row gets a dash and takes no number, so Baker at model row 3 is headed 3 and not 4.
  const Case cases[] = {
      {0, 1, "Guard", QVariant(), "1"},            // the same
      {1, 1, "Strazh", ChangedCellColour(), "2"},  // the changed cell
      {1, 0, "2", QVariant(), "2"},                // an unchanged cell of a changed row
      {2, 1, "Smith", RemovedRowColour(), "—"},    // the other's row, where it stood
      {3, 1, "Baker", AddedRowColour(), "3"},      // the open table's own new row
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cell(*model, c.row, c.column, Qt::DisplayRole).toString(), c.text) << c.row;
    EXPECT_EQ(Cell(*model, c.row, c.column, Qt::BackgroundRole), c.background) << c.row;
    EXPECT_EQ(model->headerData(c.row, Qt::Vertical, Qt::DisplayRole).toString(), c.header) << c.row;
  }
  EXPECT_EQ(Cell(*model, 2, 1, Qt::ForegroundRole), QVariant(RemovedTextColour()));
  EXPECT_EQ(Cell(*model, 1, 1, Qt::ToolTipRole).toString(), "В другом файле: Guard II");
  EXPECT_FALSE(model->flags(model->index(1, 1)) & Qt::ItemIsEditable);
}

TEST(CompareViewTest, StepsThroughTheDifferencesAndCountsThem) {
  CompareView view;
  view.Show(Sample(), "other/npcname-e.dat");
  view.show();
  EXPECT_EQ(view.StatusText(), "Сравнение с «other/npcname-e.dat»: добавлено 1, удалено 1, изменено 1");
  // Row 0 is the same in both tables and is skipped. The fourth step wraps from the last
  // difference back to the first.
  const int forward[] = {1, 2, 3, 1};
  for (int expected : forward) {
    ASSERT_TRUE(view.StepToDifference(false));
    EXPECT_EQ(view.currentIndex().row(), expected);
  }
  EXPECT_EQ(view.StatusText(),
            "Сравнение с «other/npcname-e.dat»: добавлено 1, удалено 1, изменено 1 (различие 1 из 3)");
  EXPECT_EQ(view.CurrentOpenRow(), 1);
  // True steps backwards: from row 1 it wraps to row 3, and the next step reaches the removed row
  // 2.
  ASSERT_TRUE(view.StepToDifference(true));
  EXPECT_EQ(view.currentIndex().row(), 3);
  ASSERT_TRUE(view.StepToDifference(true));
  EXPECT_EQ(view.currentIndex().row(), 2);
  EXPECT_EQ(view.CurrentOpenRow(), -1) << "a removed row is no row of the open table";
  view.Clear();
  EXPECT_FALSE(view.Comparing());
  EXPECT_FALSE(view.StepToDifference(false));
}

}  // namespace
}  // namespace orvanel::test
