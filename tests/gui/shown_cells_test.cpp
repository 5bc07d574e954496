// Commands act only on what the user sees: hidden columns are never searched
// or replaced, rows a filter hides are never touched, the selection follows
// the cursor, a cell's long text survives the editor, and a read-only table
// stays as it was read.
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include "platform/filter_bar.h"
#include "platform/find_replace_window.h"
#include "platform/search_window.h"
#include "window_fixture.h"

namespace orvanel::test {
namespace {

const FileKind& Strings() { return *FindFileKind("sysstring-e.dat"); }

// Members are public because a case's lambda calls Filter through a ShownCellsTest reference,
// which the class gtest derives for each test could not do with a protected member.
class ShownCellsTest : public WindowTest {
 public:
  // Replaces over every column rather than the current one, so a hidden column is kept out by the
  // program and not by the choice of column. The main window is activated again at the end because
  // the tests go on with its shortcuts.
  void ReplaceAll(const QString& text, const QString& replacement) {
    Press({Qt::Key_H, Qt::ControlModifier});
    FindReplaceWindow* find = window.findReplaceWindow();
    find->findBox()->setText(text);
    find->replaceBox()->setText(replacement);
    find->allColumns()->setChecked(true);
    find->replaceAllButton()->click();
    Activate(&window);
  }
  // An empty text takes the filter away. The focus moves from the filter's box to the grid, so
  // that the keys pressed next act on rows and not on the text just entered.
  void Filter(const QString& text) {
    Press({Qt::Key_L, Qt::ControlModifier});
    window.filterBar()->box()->setText(text);
    window.view()->setFocus();
  }
};

// The system strings end each record with a byte the grid keeps in a column
// of no width; replacing "00" there would break the file.
TEST_F(ShownCellsTest, ReplaceNeverTouchesAHiddenColumn) {
  // "00" stands in the third column of records 1 and 3 and in the hidden last column of all three.
  // A replacement limited to what is shown counts 2; one that reached the hidden column would
  // count 5.
  const Rows rows = {
      {"1", "ABCDEF", "a00b", "00"}, {"2", "ABCDEF", "plain", "00"}, {"3", "ABCDEF", "00", "00"}};
  OpenTable("sysstring-e.dat", rows);
  ReplaceAll(QStringLiteral("00"), QStringLiteral("11"));
  EXPECT_EQ(window.findReplaceWindow()->status()->text().toStdString(), "Заменено: 2");
  const Rows replaced = {
      {"1", "ABCDEF", "a11b", "00"}, {"2", "ABCDEF", "plain", "00"}, {"3", "ABCDEF", "11", "00"}};
  EXPECT_EQ(RowsOf(window.grid()), replaced);
  Press({Qt::Key_S, Qt::ControlModifier});
  EXPECT_EQ(SavedRows("sysstring-e.dat", Strings()), replaced) << "every record reads back";

  // "Заменить" and "Найти далее" skip it too, and so does F3.
  FindReplaceWindow* find = window.findReplaceWindow();
  // After the replacement "00" is left in the hidden column alone, so any hit from here on can
  // only come from there.
  find->findBox()->setText(QStringLiteral("00"));
  find->replaceBox()->setText(QStringLiteral("22"));
  SetCurrent(2, 0);
  find->replaceButton()->click();
  EXPECT_EQ(find->status()->text().toStdString(), "Не найдено");
  // The search window has a text box of its own, which F3 reads; the text given to the replace
  // window does not reach it.
  window.searchWindow()->searchBox()->setText(QStringLiteral("00"));
  Activate(&window);
  SetCurrent(0, 0);
  Press({Qt::Key_F3});
  EXPECT_EQ(window.grid().FocusedRow(), 0) << "no row below shows 00";
  EXPECT_EQ(RowsOf(window.grid()), replaced);
}

TEST_F(ShownCellsTest, ALongCellOpenedAndLeftIsUnchanged) {
  const std::string text(6000, 'd');
  OpenTable("itemname-e.dat", {{"1", "a", "", text, "00000000"}});
  struct Case {
    const char* name;
    std::vector<Key> keys;
  };
  const Case cases[] = {
      {"Enter, Enter", {{Qt::Key_Return}, {Qt::Key_Return}}},
      {"F2, Tab", {{Qt::Key_F2}, {Qt::Key_Tab}}},
  };
  for (const Case& c : cases) {
    SetCurrent(3, 0);
    Press(c.keys[0]);
    ASSERT_NE(CellEditor(), nullptr) << c.name;
    EXPECT_EQ(CellEditor()->text().size(), 6000) << c.name;
    Press(c.keys[1]);
    EXPECT_EQ(Cell(3, 0), text) << c.name;
    EXPECT_EQ(window.windowTitle().toStdString(), std::string(kProgramTitle) + " itemname-e.dat") << c.name;
  }
  SetCurrent(3, 0);
  Press({Qt::Key_F2});
  Press({Qt::Key_End});
  Type(QStringLiteral("xyz"));
  EXPECT_EQ(CellEditor()->text().size(), 6000) << "typing stops at the text's length";
  Press({Qt::Key_Backspace});
  Press({Qt::Key_Return});
  EXPECT_EQ(Cell(3, 0), std::string(5999, 'd'));
}

// Row commands take the rows the user sees selected: never a row the filter
// hides, never a row left selected behind the cursor.
TEST_F(ShownCellsTest, RowCommandsActOnTheShownSelection) {
  Rows rows;
  // Only records 8 and 9 hold an "x" ("x8" and "x9"), so the filter used below shows these two at
  // rows 0 and 1.
  for (int i = 1; i <= 10; ++i)
    rows.push_back({std::to_string(i), i == 8 || i == 9 ? "x" + std::to_string(i) : "w"});
  struct Case {
    const char* name;
    std::function<void(ShownCellsTest&)> before;
    std::vector<std::string> firstColumn;  // afterwards
  };
  const Case cases[] = {
      {"a row selected before the filter hid it",
       [](ShownCellsTest& t) {
         // Row 4 is record 5, which the filter then hides. Deleting must find nothing to act on,
         // so all ten records stay.
         t.SetCurrent(0, 4);
         t.Filter(QStringLiteral("x"));
         t.Press({Qt::Key_Minus, Qt::ControlModifier});
       },
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
      {"the shown row selected under the filter",
       [](ShownCellsTest& t) {
         t.Filter(QStringLiteral("x"));
         // Under the filter the row is counted among the shown ones: row 1 is record 9, and that
         // is the one missing afterwards. Read as a row of the whole table it would be record 2.
         t.SetCurrent(0, 1);
         t.Press({Qt::Key_Minus, Qt::ControlModifier});
       },
       {"1", "2", "3", "4", "5", "6", "7", "8", "10"}},
      {"Ctrl+Home takes the selection along",
       [](ShownCellsTest& t) {
         // The cursor goes from record 4 to record 1, and record 1 is deleted. A selection left
         // behind would have cost record 4.
         t.SetCurrent(1, 3);
         t.Press({Qt::Key_Home, Qt::ControlModifier});
         t.Press({Qt::Key_Minus, Qt::ControlModifier});
       },
       {"2", "3", "4", "5", "6", "7", "8", "9", "10"}},
  };
  for (const Case& c : cases) {
    OpenTable("obscene-e.dat", rows);
    c.before(*this);
    std::vector<std::string> first;
    // The grid has one more row than there are records, and the loop stops before it. Cell reads
    // the grid itself, so hidden rows are compared too.
    for (int r = 0; r + 1 < window.grid().RowCount(); ++r) first.push_back(Cell(0, r));
    EXPECT_EQ(first, c.firstColumn) << c.name;
    // Takes back both the filter and the deletion, so the next case opens its table with no edits
    // pending.
    Filter(QString());
    UndoAll();
  }
}

TEST_F(ShownCellsTest, ASearchSelectsOnlyTheRowItFinds) {
  OpenTable("obscene-e.dat", {{"1", "a"}, {"2", "b"}, {"3", "b"}});
  SetCurrent(1, 0);
  window.searchWindow()->searchBox()->setText(QStringLiteral("b"));
  Press({Qt::Key_F3});
  EXPECT_EQ(window.grid().FocusedRow(), 1);
  // Delete empties the cells of the selected row and keeps the row. It shows what is selected: had
  // record 1 stayed selected beside the found record 2, it would be empty as well.
  Press({Qt::Key_Delete});
  EXPECT_EQ(RowsOf(window.grid()), (Rows{{"1", "a"}, {"", ""}, {"3", "b"}})) << "row 1 was left alone";
}

TEST_F(ShownCellsTest, ReplaceAllUnderAFilterTouchesShownRowsAndKeepsTheFilterThroughUndo) {
  // All four records hold "ab" but only 2 and 4 hold "x", so a replacement that ignored the filter
  // would report 4 instead of 2.
  const Rows rows = {{"1", "ab"}, {"2", "ab x"}, {"3", "ab"}, {"4", "ab x"}};
  OpenTable("obscene-e.dat", rows);
  Filter(QStringLiteral("x"));
  ReplaceAll(QStringLiteral("ab"), QStringLiteral("cd"));
  EXPECT_EQ(window.findReplaceWindow()->status()->text().toStdString(), "Заменено: 2");
  EXPECT_EQ(RowsOf(window.grid()), (Rows{{"1", "ab"}, {"2", "cd x"}, {"3", "ab"}, {"4", "cd x"}}));
  // One undo has to bring back both changed records, so the whole replacement is a single step.
  Press({Qt::Key_Z, Qt::ControlModifier});
  EXPECT_EQ(RowsOf(window.grid()), rows);
  EXPECT_EQ(window.filterBar()->box()->text().toStdString(), "x") << "undo keeps the filter";
  // Two matching records and the extra row at the grid's end, which the filter leaves shown.
  EXPECT_EQ(window.view()->model()->rowCount(), 3);
}

// The monster list is read only: nothing types into it, nothing marks it,
// and closing asks nothing.
TEST_F(ShownCellsTest, AReadOnlyTableTakesNoEditAndClosesWithoutAQuestion) {
  const std::string page =
      "<html><body><table>\n<tr><td><a href=\"monsters.php?id=7&amp;lang=en\">Orc</a></td>"
      "<td align=center>5</td><td>Passive</td></tr>\n</table></body></html>\n";
  dialogs.openAnswers.push_back(folder.Write("mlist.htm", Bytes(page.begin(), page.end())));
  Press({Qt::Key_O, Qt::ControlModifier});
  Activate(&window);
  const Rows before = RowsOf(window.grid());
  ASSERT_EQ(before.size(), 1u);
  for (int id :
       {kSaveCommand, kPasteCommand, kClearCommand, kCutCommand, kInsertRowCommand, kDeleteRowsCommand})
    EXPECT_FALSE(window.action(id)->isEnabled()) << id;
  EXPECT_TRUE(window.action(kCopyCommand)->isEnabled());
  SetCurrent(1, 0);
  Type(QStringLiteral("z"));
  Press({Qt::Key_Return});
  Press({Qt::Key_Delete});
  QApplication::clipboard()->setText(QStringLiteral("q"));
  Press({Qt::Key_V, Qt::ControlModifier});
  EXPECT_EQ(RowsOf(window.grid()), before);
  EXPECT_EQ(window.windowTitle().toStdString(), std::string(kProgramTitle) + " mlist.htm");
  Press({Qt::Key_Q, Qt::ControlModifier});
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_FALSE(window.isVisible());
}

TEST_F(ShownCellsTest, WithNoTableTheCommandsOnCellsAreGreyed) {
  for (int id : kTableCommands) EXPECT_FALSE(window.action(id)->isEnabled()) << id;
  for (int id : {kInsertRowCommand, kDeleteRowsCommand}) EXPECT_FALSE(window.action(id)->isEnabled()) << id;
  // The same commands must come on with a table, which shows that its absence was what greyed
  // them.
  OpenTable("obscene-e.dat", {{"1", "a"}});
  for (int id : kTableCommands) EXPECT_TRUE(window.action(id)->isEnabled()) << id;
}

}  // namespace
}  // namespace orvanel::test
