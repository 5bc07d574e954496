// Finding on the real windows: the search window and F3, find and replace
// with and without letter case, and the filter box.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <tuple>

#include "platform/filter_bar.h"
#include "platform/find_replace_window.h"
#include "platform/search_window.h"
#include "window_fixture.h"

namespace orvanel::test {
namespace {

const FileKind& Skills() { return *FindFileKind("skillname-e.dat"); }

// The searched word stands capitalised in column 2 of row 0 and in small letters, twice, in column
// 3 of row 1; row 2 lacks it. Searches that ignore letter case and those that respect it therefore
// stop at different cells.
Rows MonsterRows() {
  return {{"1", "1", W("Гоблин"), W("Злой")},
          {"2", "1", W("Орк"), W("гоблин-вождь ведёт гоблинов")},
          {"3", "2", W("Щит"), W("Крепкий")}};
}

class SearchTest : public WindowTest {
 protected:
  void SetUp() override { OpenTable("skillname-e.dat", MonsterRows()); }
};

// The small-letter text passes over "Гоблин" in row 0 and stops at row 1. Ctrl+F is pressed a
// second time to show that the box keeps its text and gets the keyboard back.
TEST_F(SearchTest, TheSearchBoxHasTheKeyboardAndF3FindsTheNextRowWithoutTheWindow) {
  SearchWindow* search = window.searchWindow();
  Press({Qt::Key_F, Qt::ControlModifier});
  ASSERT_TRUE(search->isVisible());
  EXPECT_TRUE(search->searchBox()->hasFocus());
  Type(QStringLiteral("гоблин"));
  Press({Qt::Key_Return});
  EXPECT_FALSE(search->isVisible());
  EXPECT_EQ(window.grid().FocusedRow(), 1) << "letter case counts in this search";
  EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  EXPECT_EQ(QApplication::focusWidget(), window.view()) << "the keyboard is back on the grid";
  Press({Qt::Key_F, Qt::ControlModifier});
  EXPECT_TRUE(search->searchBox()->hasFocus()) << "shown again after a search, the box has the keyboard";
  EXPECT_EQ(search->searchBox()->text().toStdString(), "гоблин");
  Press({Qt::Key_Return});
  EXPECT_TRUE(QTest::qWaitForWindowActive(&window));

  // F3 reads the box even while its window is hidden, so setting the text here is enough. The
  // search goes from row 0 down to row 2.
  SetCurrent(0, 0);
  search->searchBox()->setText(QStringLiteral("Щит"));
  Press({Qt::Key_F3});
  EXPECT_EQ(window.grid().FocusedRow(), 2);
  EXPECT_FALSE(search->isVisible());
  Press({Qt::Key_F3});  // no row below matches: nothing changes
  EXPECT_EQ(window.grid().FocusedRow(), 2);
  EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(SearchTest, FindAndReplaceFindsWithOrWithoutLetterCase) {
  struct Case {
    const char* name;
    QString text;
    bool matchCase;
    bool allColumns;
    // Column first, then row, as in SetCurrent and Cell.
    std::vector<CellPos> found;  // the cells successive "Найти далее" reach
    std::string status;          // after the last one
  };
  // The cases differ in whether the search wraps. With case ignored the third step goes from {3,
  // 1} back to {2, 0} and the status says so. With case counting, {3, 1} is the sole match, so the
  // second step wraps onto the same cell, although the word occurs in it twice: steps go by cell.
  // A single step without a wrap leaves the status empty, and a failed search leaves the cursor at
  // {0, 0}.
  const Case cases[] = {
      {"case ignored: Гоблин and гоблин",
       QStringLiteral("гоблин"),
       false,
       false,
       {{2, 0}, {3, 1}, {2, 0}},
       "Поиск продолжен с начала таблицы"},
      {"case counts",
       QStringLiteral("гоблин"),
       true,
       false,
       {{3, 1}, {3, 1}},
       "Поиск продолжен с начала таблицы"},
      {"Ё folds to ё", QStringLiteral("ВЕДЁТ"), false, false, {{3, 1}}, ""},
      {"nothing matches", QStringLiteral("Тролль"), false, true, {{0, 0}}, "Не найдено"},
  };
  FindReplaceWindow* find = window.findReplaceWindow();
  for (const Case& c : cases) {
    // The find window stays open from the case before, so the main window must be made active
    // again for Ctrl+H, and the cursor put back for the expected path to hold.
    SetCurrent(0, 0);
    Activate(&window);
    Press({Qt::Key_H, Qt::ControlModifier});
    ASSERT_TRUE(find->isVisible()) << c.name;
    EXPECT_TRUE(find->findBox()->hasFocus()) << c.name;
    find->matchCase()->setChecked(c.matchCase);
    find->allColumns()->setChecked(c.allColumns);
    Type(c.text);
    for (const CellPos& cell : c.found) {
      Press({Qt::Key_Return});
      EXPECT_EQ(Current(), cell) << c.name;
    }
    EXPECT_EQ(find->status()->text().toStdString(), c.status) << c.name;
    // Without this the next case would start with the old text still in the box.
    find->findBox()->clear();
  }
}

// "Найти все" selects every matching cell of the rows shown, and nothing
// else; the first is current.
TEST_F(SearchTest, FindAllSelectsEveryMatch) {
  struct Case {
    const char* name;
    QString text;
    bool matchCase;
    std::vector<CellPos> selected;  // view columns and rows
    std::string status;
  };
  const Case cases[] = {
      {"case ignored", QStringLiteral("гоблин"), false, {{2, 0}, {3, 1}}, "Найдено ячеек: 2"},
      {"case counts", QStringLiteral("Гоблин"), true, {{2, 0}}, "Найдено ячеек: 1"},
      {"nothing: the selection stays", QStringLiteral("Тролль"), false, {{0, 1}}, "Не найдено"},
  };
  FindReplaceWindow* find = window.findReplaceWindow();
  for (const Case& c : cases) {
    window.view()->selectionModel()->setCurrentIndex(window.view()->model()->index(1, 0),
                                                     QItemSelectionModel::ClearAndSelect);
    Press({Qt::Key_H, Qt::ControlModifier});
    find->matchCase()->setChecked(c.matchCase);
    find->findBox()->setText(c.text);
    find->findAllButton()->click();
    std::vector<CellPos> selected;
    for (const QModelIndex& index : window.view()->selectionModel()->selectedIndexes())
      selected.push_back({index.column(), index.row()});
    std::sort(selected.begin(), selected.end(),
              [](CellPos a, CellPos b) { return std::tie(a.row, a.column) < std::tie(b.row, b.column); });
    EXPECT_EQ(selected, c.selected) << c.name;
    EXPECT_EQ(Current(), c.selected.front()) << c.name;
    EXPECT_EQ(find->status()->text().toStdString(), c.status) << c.name;
  }
}

TEST_F(SearchTest, ReplaceAllIsOneUndoableStepAndSaysHowMany) {
  FindReplaceWindow* find = window.findReplaceWindow();
  Press({Qt::Key_H, Qt::ControlModifier});
  Type(QStringLiteral("ГОБЛИН"));
  find->replaceBox()->setText(QStringLiteral("орк"));
  find->replaceAllButton()->click();
  // The count is of occurrences, not cells: one in row 0 and two in row 1. The replacement goes in
  // as typed, without taking over the capital of "Гоблин".
  EXPECT_EQ(find->status()->text().toStdString(), "Заменено: 3");
  EXPECT_EQ(Cell(2, 0), W("орк"));
  EXPECT_EQ(Cell(3, 1), W("орк-вождь ведёт орков"));
  // Ctrl+Z has to reach the table, not the find window. One press brings back both changed cells.
  Activate(&window);
  Press({Qt::Key_Z, Qt::ControlModifier});
  EXPECT_EQ(RowsOf(window.grid()), MonsterRows());

  find->matchCase()->setChecked(true);
  find->findBox()->setText(QStringLiteral("Гоблин"));
  find->replaceBox()->setText(QStringLiteral("Тролль"));
  // Row 3 is the blank last row, so the search wraps round to row 0. The first click moves there
  // and the second one replaces.
  SetCurrent(2, 3);
  find->replaceButton()->click();  // the current cell does not match: only finds
  EXPECT_EQ(Current(), (CellPos{2, 0}));
  find->replaceButton()->click();
  EXPECT_EQ(Cell(2, 0), W("Тролль"));
  EXPECT_EQ(Cell(3, 1), W("гоблин-вождь ведёт гоблинов"));
}

// The scene of a replace made from the filter box: the main window's keys
// work in the tool window, Escape closes it, and the grid has the keyboard
// afterwards, so Ctrl+Z undoes the replace and not the filter box's text.
TEST_F(SearchTest, TheKeysGoOnWorkingOnTheTableAroundFindAndReplace) {
  Press({Qt::Key_L, Qt::ControlModifier});
  ASSERT_TRUE(window.filterBar()->box()->hasFocus());
  Type(QStringLiteral("о"));  // the filter box has a text to undo
  Press({Qt::Key_H, Qt::ControlModifier});
  FindReplaceWindow* find = window.findReplaceWindow();
  ASSERT_TRUE(find->findBox()->hasFocus());
  Type(QStringLiteral("ГОБЛИН"));
  Press({Qt::Key_Tab});
  Type(QStringLiteral("орк"));
  QPushButton* replaceAll = find->replaceAllButton();
  QTest::mouseClick(replaceAll, Qt::LeftButton);
  QApplication::processEvents();
  Rows replaced = MonsterRows();
  replaced[0][2] = W("орк");
  replaced[1][3] = W("орк-вождь ведёт орков");
  ASSERT_EQ(RowsOf(window.grid()), replaced);
  ASSERT_EQ(QApplication::focusWidget(), replaceAll);

  struct Case {
    const char* name;
    Key key;
    Rows rows;  // the table afterwards
  };
  const Case cases[] = {
      {"Ctrl+Z undoes the replace", {Qt::Key_Z, Qt::ControlModifier}, MonsterRows()},
      {"Ctrl+Y redoes it", {Qt::Key_Y, Qt::ControlModifier}, replaced},
      {"Ctrl+S saves it", {Qt::Key_S, Qt::ControlModifier}, replaced},
  };
  for (const Case& c : cases) {
    Press(c.key);
    EXPECT_EQ(RowsOf(window.grid()), c.rows) << c.name;
    EXPECT_TRUE(find->isVisible()) << c.name << ": the window stays";
    EXPECT_TRUE(QTest::qWaitForWindowActive(find)) << c.name;
  }
  EXPECT_EQ(SavedRows("skillname-e.dat", Skills()), replaced);
  window.searchWindow()->searchBox()->setText(QStringLiteral("Щит"));
  Press({Qt::Key_F3});
  EXPECT_EQ(window.grid().FocusedRow(), 2) << "F3 finds the search window's text";

  Press({Qt::Key_Escape});
  EXPECT_FALSE(find->isVisible());
  Activate(&window);
  EXPECT_EQ(QApplication::focusWidget(), window.view());
  Press({Qt::Key_Z, Qt::ControlModifier});
  EXPECT_EQ(RowsOf(window.grid()), MonsterRows());
  EXPECT_EQ(window.filterBar()->box()->text().toStdString(), "о");
  EXPECT_TRUE(boxes.texts.empty()) << (boxes.texts.empty() ? "" : boxes.texts.back());
}

TEST_F(SearchTest, FilteredRowsAreEditedAndSaveWritesEveryRow) {
  Press({Qt::Key_L, Qt::ControlModifier});
  FilterBar* filter = window.filterBar();
  ASSERT_TRUE(filter->box()->hasFocus());
  Type(QStringLiteral("ГОБЛИН"));
  // The view's model holds the rows left by the filter. Its index takes row before column, the
  // reverse of Cell and Click.
  QAbstractItemModel* shown = window.view()->model();
  ASSERT_EQ(shown->rowCount(), 3) << "two rows and the blank last row";
  EXPECT_EQ(shown->index(1, 2).data().toString().toStdString(), "Орк");

  // The edit changes column 2, while the row matches the filter through its description in column
  // 3.
  Click(2, 1);
  Type(QStringLiteral("Урук"));
  Press({Qt::Key_Return});
  EXPECT_EQ(Cell(2, 1), W("Урук"));
  EXPECT_EQ(shown->rowCount(), 3) << "the edited row stays in view";
  dialogs.saveAnswers.push_back(folder.File("out.dat"));
  Press({Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier});
  // The row with "Щит" is filtered out of the view, yet it must be in the saved file.
  Rows expected = MonsterRows();
  expected[1][2] = W("Урук");
  EXPECT_EQ(SavedRows("out.dat", Skills()), expected);

  Press({Qt::Key_Z, Qt::ControlModifier});
  EXPECT_EQ(Cell(2, 1), W("Орк"));
  // Ctrl+L gives the filter box the keyboard again, so that Escape reaches it, empties it and
  // hides the bar.
  Press({Qt::Key_L, Qt::ControlModifier});
  Press({Qt::Key_Escape});
  EXPECT_EQ(shown->rowCount(), 4) << "an empty filter shows every row";
  EXPECT_FALSE(filter->isVisible());
  EXPECT_TRUE(boxes.texts.empty());
}

// Rows added under a filter are shown where they were put, and a row
// deleted there goes from the view alone; the file's rows stay in order.
TEST_F(SearchTest, RowsComeAndGoUnderAFilter) {
  boxes.answers = {"Не сохранять"};
  OpenTable("obscene-e.dat", {{"3", "c"}, {"1", "a"}, {"2", "b"}});
  boxes.answers.clear();
  auto shown = [this] {
    QAbstractItemModel* model = window.view()->model();
    std::vector<std::string> rows;
    for (int r = 0; r < model->rowCount(); ++r)
      rows.push_back(model->headerData(r, Qt::Vertical).toString().toStdString() + ":" +
                     model->index(r, 0).data().toString().toStdString());
    return rows;
  };
  Press({Qt::Key_L, Qt::ControlModifier});
  Type(QStringLiteral("b"));
  ASSERT_EQ(shown(), (std::vector<std::string>{"3:2", "4:"}));
  SetCurrent(0, 0);
  Press({Qt::Key_Plus, Qt::ControlModifier});
  Press({Qt::Key_Escape});
  EXPECT_EQ(shown(), (std::vector<std::string>{"3:0", "4:2", "5:"})) << "the new row above the current one";
  SetCurrent(0, 1);
  Press({Qt::Key_Minus, Qt::ControlModifier});
  EXPECT_EQ(shown(), (std::vector<std::string>{"3:0", "4:"}));
  EXPECT_EQ(RowsOf(window.grid()), (Rows{{"3", "c"}, {"1", "a"}, {"0", ""}}));
  UndoAll();
  EXPECT_EQ(RowsOf(window.grid()), (Rows{{"3", "c"}, {"1", "a"}, {"2", "b"}}));
  EXPECT_EQ(shown(), (std::vector<std::string>{"3:2", "4:"}));
}

// A filter that lets no record through shows no row at all, the blank
// last row included, and says so.
TEST_F(SearchTest, AFilterThatMatchesNothingShowsNoRow) {
  for (const QString& text : {QStringLiteral("日本"), QStringLiteral("Тролль")}) {
    Press({Qt::Key_L, Qt::ControlModifier});
    Type(text);
    QAbstractItemModel* shown = window.view()->model();
    EXPECT_EQ(shown->rowCount(), 0) << text.toStdString();
    EXPECT_NE(window.statusText()->text().toStdString().find("показано: 0"), std::string::npos)
        << window.statusText()->text().toStdString();
    Press({Qt::Key_Escape});
    EXPECT_EQ(shown->rowCount(), 4);
  }
  Press({Qt::Key_L, Qt::ControlModifier});
  Type(QStringLiteral("Щит"));
  EXPECT_EQ(window.view()->model()->rowCount(), 2) << "a row that matches, and the blank last row";
}

}  // namespace
}  // namespace orvanel::test
