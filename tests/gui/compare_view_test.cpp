// The compare view's marks and its steps from difference to difference.
#include "platform/compare_view.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QColor>
#include <QHeaderView>
#include <QPixmap>
#include <set>

#include "../test_support.h"
#include "platform/search_window.h"
#include "window_fixture.h"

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

// The open Russian table against its English translation: NPC 1 translated,
// NPC 2 left as it was, NPC 3 lost its token and got a doubled space, NPC 4
// has no record in the translation.
std::unique_ptr<CompareModel> TranslationSample() {
  const FileKind& kind = *FindFileKind("npcname-e.dat");
  auto open = TableOf(kind, {{"1", W("Страж"), "00000000", ""},
                             {"2", W("Кузнец"), "00000000", ""},
                             {"3", W("Пекарь $s1"), "00000000", ""},
                             {"4", W("Мельник"), "00000000", ""}});
  auto other = TableOf(kind, {{"1", "Guard", "00000000", ""},
                              {"2", W("Кузнец"), "00000000", ""},
                              {"3", "Baker  Man", "00000000", ""}});
  TableComparison comparison = TableComparison::Compare(kind, *open, *other);
  return std::make_unique<CompareModel>(kind, std::move(open), std::move(other), std::move(comparison));
}

TEST(CompareViewTest, ReadsAFileInAnotherAlphabetAsATranslation) {
  const FileKind& kind = *FindFileKind("npcname-e.dat");
  const Rows original = {{"1", W("Страж"), "00000000", ""}, {"2", W("Кузнец"), "00000000", ""}};
  struct Case {
    const char* what;
    Rows other;
    bool translation;
  };
  const Case cases[] = {
      {"translated", {{"1", "Guard", "00000000", ""}, {"2", "Smith", "00000000", ""}}, true},
      {"partly translated", {{"1", "Guard", "00000000", ""}, {"2", W("Кузнец"), "00000000", ""}}, true},
      {"another version", {{"1", W("Страж II"), "00000000", ""}, {"2", W("Кузнец"), "00000000", ""}}, false},
      {"texts emptied", {{"1", "", "00000000", ""}, {"2", "", "00000000", ""}}, false},
      {"no record in common", {{"9", "Guard", "00000000", ""}}, false},
  };
  // A Latin table whose one Cyrillic text became Latin again is a version.
  EXPECT_FALSE(ReadsAsTranslation(
      kind,
      *TableOf(kind, {{"1", "Guard", "00000000", ""},
                      {"2", W("Страж"), "00000000", ""},
                      {"3", "Baker", "00000000", ""}}),
      *TableOf(kind, {{"1", "Guard", "00000000", ""}, {"2", "Guard II", "00000000", ""}})));
  // A UTF-16 column's cells are read as that column holds them: a Latin
  // translation with accents is Latin.
  const FileKind& items = *FindFileKind("itemname-e.dat");
  EXPECT_TRUE(ReadsAsTranslation(items, *TableOf(items, {{"1", "Меч", "", "", "00000000"}}),
                                 *TableOf(items, {{"1", "Épée", "", "", "00000000"}})));
  const auto open = TableOf(kind, original);
  for (const Case& c : cases)
    EXPECT_EQ(ReadsAsTranslation(kind, *open, *TableOf(kind, c.other)), c.translation) << c.what;
}

TEST(CompareViewTest, MarksTheCellsTheTranslationReviewFindsWithTheReason) {
  const auto model = TranslationSample();
  struct Case {
    int row, column;
    bool marked;
    QString tipStart;  // the tooltip begins so
    QVariant background;
  };
  const Case cases[] = {
      {0, 1, false, "В другом файле: Guard", ChangedCellColour()},
      {1, 1, true, "Перевод: не переведено: как в оригинале", QVariant()},
      {1, 0, false, "", QVariant()},
      {2, 1, true, "В другом файле: Baker  Man\nПеревод: нет «$s1»; двойной пробел", ChangedCellColour()},
      {3, 1, true, "Нет в другом файле\nПеревод: записи нет в переводе", AddedRowColour()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cell(*model, c.row, c.column, kReviewedRole).toBool(), c.marked) << c.row;
    const QString tip = Cell(*model, c.row, c.column, Qt::ToolTipRole).toString();
    EXPECT_EQ(tip.left(c.tipStart.size()), c.tipStart) << c.row << ": " << tip.toStdString();
    EXPECT_EQ(Cell(*model, c.row, c.column, Qt::BackgroundRole), c.background)
        << "the difference's tint stays, row " << c.row;
  }
  EXPECT_TRUE(Cell(*model, 2, 1, Qt::ToolTipRole).toString().contains("$s1")) << "the lost token is named";
  EXPECT_FALSE(Cell(*Sample(), 1, 1, kReviewedRole).toBool()) << "another version is not reviewed";
  EXPECT_EQ(Cell(*Sample(), 1, 1, Qt::ToolTipRole).toString(), "В другом файле: Guard II");
}

// On screen the mark is a corner of its own: the cell's tint is still seen
// beside it, and a cell without a finding has no mark.
TEST(CompareViewTest, TheReviewMarkLeavesTheTintInSight) {
  CompareView view;
  view.Show(TranslationSample(), "en/npcname-e.dat");
  view.resize(600, 200);
  view.show();
  EXPECT_EQ(view.StatusText(),
            "Сравнение с «en/npcname-e.dat»: добавлено 1, удалено 0, изменено 2, замечаний к переводу: 3");
  view.clearSelection();
  view.setCurrentIndex(QModelIndex());
  const QImage shot = view.viewport()->grab().toImage();
  // A point of a cell counted from its right edge, and from its top (or
  // from its bottom where y is negative).
  const auto pixel = [&](int row, int column, QPoint at) {
    const QRect cell = view.visualRect(view.model()->index(row, column));
    return shot.pixelColor(cell.right() + at.x(), at.y() < 0 ? cell.bottom() + at.y() : cell.top() + at.y());
  };
  EXPECT_EQ(pixel(2, 1, {-2, 1}), ReviewMarkColour()) << "the marked changed cell's corner";
  EXPECT_EQ(pixel(2, 1, {-2, -2}), ChangedCellColour()) << "its tint, below the mark";
  EXPECT_EQ(pixel(3, 1, {-2, 1}), ReviewMarkColour()) << "the marked added row's corner";
  EXPECT_EQ(pixel(3, 1, {-2, -2}), AddedRowColour());
  EXPECT_NE(pixel(0, 1, {-2, 1}), ReviewMarkColour()) << "a cell without a finding";
}

class CompareWindowTest : public WindowTest {
 protected:
  // Compares the open table with a file of otherRows.
  void CompareWith(const std::string& name, const Rows& otherRows) {
    dialogs.openAnswers.push_back(folder.Write("other.dat", WriteRows(*FindFileKind(name), otherRows)));
    window.action(kCompareCommand)->trigger();
    Activate(&window);  // from the progress window, as a window manager hands it back
    ASSERT_TRUE(window.compareView()->Comparing()) << (boxes.texts.empty() ? "" : boxes.texts.back());
  }
};

// The comparison looks like the table: the same widths (the user's too),
// row height and font, colour swatches, and the grey of a column that is
// shown only.
TEST_F(CompareWindowTest, LooksLikeTheTable) {
  const Rows npcs = {{"1", "Guard", "FF00FF00", ""}, {"2", "Smith", "FF0000FF", ""}};
  OpenTable("npcname-e.dat", npcs);
  window.view()->setColumnWidth(1, 222);
  CompareWith("npcname-e.dat", {{"1", "Guard", "FF00FF00", ""}});
  const CompareView* compare = window.compareView();
  const QTableView* view = window.view();
  for (int column = 0; column < view->model()->columnCount(); ++column) {
    EXPECT_EQ(compare->isColumnHidden(column), view->isColumnHidden(column)) << column;
    if (!view->isColumnHidden(column)) {
      EXPECT_EQ(compare->columnWidth(column), view->columnWidth(column)) << column;
    }
  }
  EXPECT_EQ(compare->columnWidth(1), 222);
  EXPECT_EQ(compare->rowHeight(0), view->rowHeight(0));
  EXPECT_EQ(compare->font(), view->font());
  for (int row = 0; row < 2; ++row) {
    const QVariant swatch = compare->model()->index(row, 2).data(Qt::DecorationRole);
    ASSERT_TRUE(swatch.canConvert<QPixmap>()) << row;
    EXPECT_EQ(
        swatch.value<QPixmap>().toImage().pixelColor(5, 5),
        view->model()->index(row, 2).data(Qt::DecorationRole).value<QPixmap>().toImage().pixelColor(5, 5))
        << row;
  }
  EXPECT_EQ(compare->model()->index(1, 1).data(Qt::BackgroundRole), QVariant(AddedRowColour()));

  const Rows actions = {
      {"0000000A", "1", "00000000", "00000000", "0", "", "go", "icon", "", "00000004", "go"}};
  OpenTable("actionname-e.dat", actions);
  CompareWith("actionname-e.dat", actions);
  EXPECT_EQ(window.compareView()->model()->index(0, 9).data(Qt::ForegroundRole),
            window.view()->model()->index(0, 9).data(Qt::ForegroundRole));
  EXPECT_TRUE(window.compareView()->model()->index(0, 9).data(Qt::ForegroundRole).isValid());
}

// Runs every command id with its dialogs answered and tells which ones
// changed the table or the clipboard.
class CommandWalkTest : public CompareWindowTest {
 protected:
  const QString clip = QStringLiteral("clip");
  std::string sheet;  // a sheet to import or read titles from

  // Exit ends the program and About opens a modal box of its own; neither
  // reads a cell.
  static std::vector<int> WalkedIds() {
    std::vector<int> ids;
    for (const EditorCommand& command : Editor::Commands())
      if (command.id != kExitCommand && command.id != kAboutCommand) ids.push_back(command.id);
    return ids;
  }
  // The table as opened, with one edit that Undo would take back.
  void Restore() {
    UndoAll();
    window.editor().EditCell(1, 1, "edited");
    SetCurrent(1, 0);
    QApplication::clipboard()->setText(clip);
  }
  // Runs the command by its menu item or by a dispatch of its id; whether
  // it changed the table or the clipboard.
  bool Changes(int id, bool dispatched) {
    const Rows before = RowsOf(window.grid());
    dialogs.openAnswers = {sheet};
    dialogs.colourAnswers = {0x0000FFu};
    if (dispatched || id == kFindButton)
      window.editor().Dispatch(id);
    else
      window.action(id)->trigger();
    QApplication::processEvents();
    Activate(&window);
    window.findReplaceWindow()->close();
    window.searchWindow()->hide();
    dialogs.openAnswers.clear();
    return RowsOf(window.grid()) != before || QApplication::clipboard()->text() != clip;
  }
  // The commands that change the table on the plain grid.
  std::set<int> ChangingCommands() {
    std::set<int> changing;
    for (int id : WalkedIds()) {
      Restore();
      if (Changes(id, false)) changing.insert(id);
    }
    Restore();
    return changing;
  }
};

// While a comparison is shown, no command changes or copies a cell of the
// table it hides. Each command id is run first on the plain grid, to learn
// whether it changes the table (or the clipboard), then in the comparison:
// there every such command is greyed, and no command, run by its menu item
// or dispatched directly, changes anything.
TEST_F(CommandWalkTest, NoCommandChangesTheTableAComparisonHides) {
  struct Table {
    const char* name;
    Rows rows;
    const char* sheet;
  };
  const Table tables[] = {
      {"npcname-e.dat", {{"1", "Guard", "FF00FF00", ""}, {"2", "Smith", "FF0000FF", ""}}, "9;x;FF000000;\n"},
      {"obscene-e.dat", {{"1", "one"}, {"2", "two"}}, "9;x\n"},
  };
  for (const Table& t : tables) {
    sheet = folder.Write("sheet.csv", T(t.sheet));
    boxes.answers = {"Не сохранять"};
    OpenTable(t.name, t.rows);
    boxes.answers.clear();
    const std::set<int> changing = ChangingCommands();
    EXPECT_TRUE(changing.count(kPasteCommand)) << "the walk sees a change";
    for (int id : WalkedIds())
      for (bool dispatched : {false, true}) {
        if (!window.compareView()->Comparing()) CompareWith(t.name, t.rows);
        if (changing.count(id) && id != kFindButton) {
          EXPECT_FALSE(window.action(id)->isEnabled()) << t.name << ": command " << id;
        }
        EXPECT_FALSE(Changes(id, dispatched))
            << t.name << ": command " << id << (dispatched ? " dispatched" : " from its menu item");
      }
  }
}

}  // namespace
}  // namespace orvanel::test
