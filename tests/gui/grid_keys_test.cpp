// The keys people bring from spreadsheet programs, pressed on the real
// grid: editing, clearing, moving, undo, copy and paste, rows, and closing
// the window with an edit open.
#include <QClipboard>
#include <QCloseEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolTip>
#include <functional>
#include <tuple>

#include "window_fixture.h"

namespace orvanel::test {
namespace {

// Key presses, typed text and clipboard contents are sent to a real window, and the tests then
// compare the grid's cells, the current cell and the message boxes with what is expected. Three
// fixtures share the window helpers: one opens a table in each test, one starts from five word
// records for copying, pasting and row work, and one starts from a single record for closing with
// an edit open. Many tests run a list of cases on one window, so a case takes its changes back
// before the next begins. Cell positions are given as column, then row.
const FileKind& Words() { return *FindFileKind("obscene-e.dat"); }

// Columns 2 and 3 hold a different word in each cell, so a case can tell which cell a key reached.
// Column 1 repeats "1" in the first two rows.
Rows SkillRows() {
  return {{"1", "1", W("Меч"), W("Острый")},
          {"2", "1", W("Щит"), W("Крепкий")},
          {"3", "2", W("Лук"), W("Дальний")}};
}

class GridKeysTest : public WindowTest {};

TEST_F(GridKeysTest, AfterOpenTheGridHasTheKeyboardAndACurrentCell) {
  OpenTable("skillname-e.dat", SkillRows());
  EXPECT_EQ(window.focusWidget(), window.view());
  EXPECT_EQ(Current(), (CellPos{0, 0}));
  Press({Qt::Key_Down});
  Press({Qt::Key_Right});
  EXPECT_EQ(Current(), (CellPos{1, 1}));
  // F2 opens the editor on the cell's present text, here the "1" of column 1, row 1, where typing
  // would have replaced it.
  Press({Qt::Key_F2});
  ASSERT_NE(CellEditor(), nullptr);
  EXPECT_EQ(CellEditor()->text().toStdString(), "1");
}

TEST_F(GridKeysTest, EachKeyHasItsEffectOnTheCells) {
  // A case runs in the order of its fields: make start current, press keys, type the text, press
  // then, and compare cells and current.
  struct Case {
    const char* name;
    CellPos start;
    std::vector<Key> keys;
    QString typed;  // typed after the keys
    std::vector<Key> then;
    std::vector<std::tuple<int, int, std::string>> cells;  // column, row, text afterwards
    CellPos current;
  };
  // For the block Delete, Shift+Down and Shift+Right stretch the selection from (2, 1) to (3, 2),
  // so four cells are cleared while the neighbours (1, 1) and (2, 0) keep their text. The current
  // cell is the corner that moved. Undo and redo bring the current cell back to the change: after
  // typing Q, Return has moved on to (2, 1), yet the case ends at (2, 0).
  const Case cases[] = {
      {"typing starts editing with the character; Enter stores it and moves down",
       {2, 0},
       {},
       QStringLiteral("Жа"),
       {{Qt::Key_Return}},
       {{2, 0, W("Жа")}, {3, 0, W("Острый")}},
       {2, 1}},
      {"Enter starts editing, the text selected",
       {2, 1},
       {{Qt::Key_Return}},
       QStringLiteral("Я"),
       {{Qt::Key_Return}},
       {{2, 1, W("Я")}},
       {2, 2}},
      {"Shift+Enter stores the text and moves up",
       {3, 2},
       {},
       QStringLiteral("Ю"),
       {{Qt::Key_Return, Qt::ShiftModifier}},
       {{3, 2, W("Ю")}},
       {3, 1}},
      {"F2 starts editing; Escape keeps the cell",
       {3, 2},
       {{Qt::Key_F2}},
       QStringLiteral("x"),
       {{Qt::Key_Escape}},
       {{3, 2, W("Дальний")}},
       {3, 2}},
      {"Delete clears the selected cells",
       {2, 1},
       {{Qt::Key_Down, Qt::ShiftModifier}, {Qt::Key_Right, Qt::ShiftModifier}, {Qt::Key_Delete}},
       {},
       {},
       {{2, 1, ""}, {3, 2, ""}, {1, 1, "1"}, {2, 0, W("Меч")}},
       {3, 2}},
      {"Shift+Space selects whole rows, and Delete clears them",
       {0, 0},
       {{Qt::Key_Down, Qt::ShiftModifier}, {Qt::Key_Space, Qt::ShiftModifier}, {Qt::Key_Delete}},
       {},
       {},
       {{0, 0, ""}, {3, 0, ""}, {2, 1, ""}, {2, 2, W("Лук")}},
       {0, 1}},
      {"Backspace clears the current cell only",
       {2, 2},
       {{Qt::Key_Backspace}},
       {},
       {},
       {{2, 2, ""}, {3, 2, W("Дальний")}, {1, 2, "2"}},
       {2, 2}},
      {"Delete and Ctrl+Z give the rows back in one step",
       {0, 0},
       {{Qt::Key_Down, Qt::ShiftModifier},
        {Qt::Key_Space, Qt::ShiftModifier},
        {Qt::Key_Delete},
        {Qt::Key_Z, Qt::ControlModifier}},
       {},
       {},
       {{0, 0, "1"}, {3, 0, W("Острый")}, {2, 1, W("Щит")}},
       {0, 0}},
      {"Ctrl+Z undoes a typed text and Ctrl+Y redoes it",
       {2, 0},
       {},
       QStringLiteral("Q"),
       {{Qt::Key_Return}, {Qt::Key_Z, Qt::ControlModifier}, {Qt::Key_Y, Qt::ControlModifier}},
       {{2, 0, "Q"}},
       {2, 0}},
      {"Tab moves right and Shift+Tab left",
       {1, 0},
       {{Qt::Key_Tab}, {Qt::Key_Tab}, {Qt::Key_Backtab}},
       {},
       {},
       {{1, 0, "1"}},
       {2, 0}},
  };
  for (const Case& c : cases) {
    OpenTable("skillname-e.dat", SkillRows());
    SetCurrent(c.start.column, c.start.row);
    PressAll(c.keys);
    // Typing would open an editor, so cases without text go straight on to their last keys.
    if (!c.typed.isEmpty()) Type(c.typed);
    PressAll(c.then);
    for (const auto& [column, row, text] : c.cells) EXPECT_EQ(Cell(column, row), text) << c.name;
    EXPECT_EQ(Current(), c.current) << c.name;
    EXPECT_EQ(CellEditor(), nullptr) << c.name << ": the editor is closed";
    EXPECT_TRUE(boxes.texts.empty()) << c.name << ": " << (boxes.texts.empty() ? "" : boxes.texts.back());
    // Takes the case's edits back, so the next table is opened over an unchanged one.
    UndoAll();
  }
}

// Keys act on the cell they are typed into: a cell that takes no typing
// (the blank last row of a kind that takes no new records, a column that
// is shown but never written) stays as it is, says why, and the cursor does
// not jump to a record that begins with the typed text.
TEST_F(GridKeysTest, ACellThatTakesNoTypingKeepsItsTextAndTheCursor) {
  const Rows npcs = {{"1", "a", "FF000000", ""}, {"9", "b", "FF000000", ""}, {"90", "c", "FF000000", ""}};
  const Rows actions = {
      {"0000000A", "1", "00000000", "00000000", "0", "", "go", "icon", "", "00000004", "go"},
      {"0000000B", "2", "00000000", "00000000", "0", "", "sit", "icon", "", "00000006", "sit"}};
  struct Case {
    const char* name;
    const char* table;
    const Rows& rows;
    std::vector<Key> toCell;  // from the first cell
    std::vector<Key> keys;    // typed there; each is refused
    const char* note;
  };
  const Case cases[] = {
      {"the blank last row of NPC names",
       "npcname-e.dat",
       npcs,
       {{Qt::Key_End, Qt::ControlModifier}, {Qt::Key_Home}},
       {{Qt::Key_9}, {Qt::Key_0}, {Qt::Key_Return}, {Qt::Key_F2}},
       "нельзя добавлять записи"},
      {"the command's byte count of action names",
       "actionname-e.dat",
       actions,
       {{Qt::Key_Right},
        {Qt::Key_Right},
        {Qt::Key_Right},
        {Qt::Key_Right},
        {Qt::Key_Right},
        {Qt::Key_Right},
        {Qt::Key_Right},
        {Qt::Key_Right},
        {Qt::Key_Right}},
       {{Qt::Key_0}, {Qt::Key_Return}, {Qt::Key_F2}, {Qt::Key_Delete}, {Qt::Key_V, Qt::ControlModifier}},
       "только показывается"},
  };
  QApplication::clipboard()->setText(QStringLiteral("FFFFFFFF"));
  // Room for the whole note in the status bar, whatever the platform's font.
  window.resize(1600, window.height());
  for (const Case& c : cases) {
    OpenTable(c.table, c.rows);
    PressAll(c.toCell);
    const CellPos cell = Current();
    const QModelIndex index = window.view()->model()->index(cell.row, cell.column);
    EXPECT_FALSE(index.flags() & Qt::ItemIsEditable) << c.name;
    for (const Key& key : c.keys) {
      window.statusBar()->clearMessage();
      Press(key);
      EXPECT_EQ(Current(), cell) << c.name << ": key " << key.key;
      EXPECT_EQ(CellEditor(), nullptr) << c.name << ": key " << key.key;
      if (key.key != Qt::Key_Delete && key.modifiers == Qt::NoModifier) {
        EXPECT_NE(window.statusBar()->currentMessage().toStdString().find(c.note), std::string::npos)
            << c.name << ": key " << key.key << ": " << window.statusBar()->currentMessage().toStdString();
      }
    }
    EXPECT_EQ(RowsOf(window.grid()), c.rows) << c.name;
    EXPECT_FALSE(window.editor().IsModified()) << c.name;
    EXPECT_TRUE(boxes.texts.empty()) << c.name << ": " << (boxes.texts.empty() ? "" : boxes.texts.back());
  }
  // The column that is never written shows greyed; the others do not.
  const QAbstractItemModel* model = window.view()->model();
  EXPECT_TRUE(model->index(0, 9).data(Qt::ForegroundRole).isValid());
  EXPECT_FALSE(model->index(0, 10).data(Qt::ForegroundRole).isValid());
  EXPECT_TRUE(model->index(0, 10).flags() & Qt::ItemIsEditable);
}

// Typing or pasting past the cell's 5000 characters is refused whole, with
// a note beside the box instead of a key that seems to do nothing.
TEST_F(GridKeysTest, TextPastTheCellLimitIsRefusedWithANote) {
  const std::string full(4999, 'a');
  OpenTable("obscene-e.dat", {{"1", "a"}});
  window.grid().SetCellText(1, 0, full);  // as a text column of another kind may hold
  SetCurrent(1, 0);
  Press({Qt::Key_F2});
  Press({Qt::Key_End});
  QToolTip::showText(QPoint(), QStringLiteral("-"), CellEditor());
  Type(QStringLiteral("xy"));
  ASSERT_NE(CellEditor(), nullptr);
  EXPECT_EQ(CellEditor()->text().size(), 5000);
  EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("не больше 5000 знаков")))
      << QToolTip::text().toStdString();
  QToolTip::showText(QPoint(), QStringLiteral("-"), CellEditor());
  CellEditor()->setCursorPosition(10);
  QApplication::clipboard()->setText(QStringLiteral("123"));
  Press({Qt::Key_V, Qt::ControlModifier});
  EXPECT_EQ(CellEditor()->text().size(), 5000) << "a paste that does not fit is refused whole";
  EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("не больше 5000 знаков")));
  Press({Qt::Key_Return});
  EXPECT_EQ(Cell(1, 0), full + "x");
}

TEST_F(GridKeysTest, KeysPressedInATextBoxWorkOnItsTextNotOnTheCells) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    std::string text;  // the box's text afterwards
  };
  // Each case starts with "abc" and the cursor at its end. Home and Delete leave "bc"; Ctrl+Z
  // takes the whole typed run back at once; copying all and pasting at the end doubles the text.
  const Case cases[] = {
      {"Delete", {{Qt::Key_Home}, {Qt::Key_Delete}}, "bc"},
      {"Backspace", {{Qt::Key_Backspace}}, "ab"},
      {"Ctrl+Z", {{Qt::Key_Z, Qt::ControlModifier}}, ""},
      {"Ctrl+C and Ctrl+V",
       {{Qt::Key_A, Qt::ControlModifier},
        {Qt::Key_C, Qt::ControlModifier},
        {Qt::Key_End},
        {Qt::Key_V, Qt::ControlModifier}},
       "abcabc"},
  };
  OpenTable("skillname-e.dat", SkillRows());
  const Rows before = RowsOf(window.grid());
  for (const Case& c : cases) {
    // The same keys are tried in the filter box, reached with Ctrl+L, and in a cell's editor,
    // opened with F2.
    for (bool inFilter : {true, false}) {
      // The box is found through the application's focus widget, which needs an active window.
      Activate(&window);
      SetCurrent(2, 0);
      if (inFilter) {
        Press({Qt::Key_L, Qt::ControlModifier});
      } else {
        Press({Qt::Key_F2});
      }
      auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
      ASSERT_NE(box, nullptr) << c.name;
      // F2 opens the editor with the cell's text in it; clearing makes "abc" the whole text in
      // both boxes.
      box->clear();
      Type(QStringLiteral("abc"));
      PressAll(c.keys);
      EXPECT_EQ(box->text().toStdString(), c.text)
          << c.name << (inFilter ? " in the filter box" : " in a cell");
      Press({Qt::Key_Escape});
      // Escape drops the typed text, so a difference here means that a key got through to the
      // grid, as Delete would by clearing the cell at (2, 0).
      EXPECT_EQ(RowsOf(window.grid()), before) << c.name;
    }
  }
}

TEST_F(GridKeysTest, UndoAndRedoAreGreyedWhenThereIsNothingToUndoOrRedo) {
  OpenTable("skillname-e.dat", SkillRows());
  QAction* undo = window.action(kUndoCommand);
  QAction* redo = window.action(kRedoCommand);
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_FALSE(redo->isEnabled());
  EXPECT_EQ(undo->shortcut(), QKeySequence(QKeySequence::Undo));
  // Clears the cell that is current after opening, (0, 0), which makes the one undo step that the
  // rest of the test moves back and forth.
  Press({Qt::Key_Backspace});
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_FALSE(redo->isEnabled());
  Press({Qt::Key_Z, Qt::ControlModifier});
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_TRUE(redo->isEnabled());
  Press({Qt::Key_Z, Qt::ControlModifier});  // greyed: nothing happens
  EXPECT_EQ(Cell(0, 0), "1");
}

// Five records are followed by a blank last row, so RowCount() is 6 while RowsOf() lists five. One
// record has a Cyrillic word and one a line break inside its cell, which copying has to quote.
class RangeTest : public WindowTest {
 protected:
  void SetUp() override {
    OpenTable("obscene-e.dat",
              {{"1", "one"}, {"2", W("Гоблин")}, {"3", "two\r\nlines"}, {"4", "d"}, {"5", "e"}});
  }
  // Shift+Down is pressed count - 1 times, as the first row is already current; Shift+Space then
  // widens the selection to whole rows. SelectRows(1, 2) takes rows 1 and 2.
  void SelectRows(int first, int count) {
    SetCurrent(0, first);
    for (int i = 1; i < count; ++i) Press({Qt::Key_Down, Qt::ShiftModifier});
    Press({Qt::Key_Space, Qt::ShiftModifier});
  }
  // The given cell becomes the top left corner of the pasted block.
  void PasteAt(int column, int row, const QString& text) {
    QApplication::clipboard()->setText(text);
    SetCurrent(column, row);
    Press({Qt::Key_V, Qt::ControlModifier});
  }
};

TEST_F(RangeTest, CopiesTheSelectedRowsAsSpreadsheetTextAndPastesThemBack) {
  SelectRows(0, 3);
  Press({Qt::Key_C, Qt::ControlModifier});
  const QString copied = QApplication::clipboard()->text();
  // Tabs part the cells and CRLF ends every row, the last one too. Only the cell with a line break
  // is quoted.
  EXPECT_EQ(copied.toStdString(), "1\tone\r\n2\tГоблин\r\n3\t\"two\r\nlines\"\r\n");
  PasteAt(0, 2, copied);  // three rows from row 2: the last three records
  EXPECT_EQ(
      RowsOf(window.grid()),
      (Rows{{"1", "one"}, {"2", W("Гоблин")}, {"1", "one"}, {"2", W("Гоблин")}, {"3", "two\r\nlines"}}));
  EXPECT_EQ(window.grid().RowCount(), 6) << "the blank last row stays blank";
  Press({Qt::Key_Z, Qt::ControlModifier});
  EXPECT_EQ(Cell(0, 2), "3");
  EXPECT_EQ(Cell(1, 4), "e") << "one step undoes the whole paste";
}

TEST_F(RangeTest, PastesTextASpreadsheetProgramPutOnTheClipboard) {
  struct Case {
    const char* name;
    CellPos at;
    QString clipboard;
    Rows expected;
  };
  const Rows before = RowsOf(window.grid());
  // In the first case a line break within quotes stays in its cell, as a bare LF, and doubled
  // quotes become one. In the second, one column pasted at (1, 3) changes column 1 of rows 3 and 4
  // and leaves their numbers alone.
  const Case cases[] = {
      {"a 3x2 range with a quoted two-line cell, LF line ends",
       {0, 0},
       QStringLiteral("7\t\"x\ny\"\n8\t\"say \"\"hi\"\"\"\n9\tz\n"),
       {{"7", "x\ny"}, {"8", "say \"hi\""}, {"9", "z"}, {"4", "d"}, {"5", "e"}}},
      {"a column fills the rows below the current cell",
       {1, 3},
       QStringLiteral("p\r\nr\r\n"),
       {{"1", "one"}, {"2", W("Гоблин")}, {"3", "two\r\nlines"}, {"4", "p"}, {"5", "r"}}},
      {"Cyrillic from the clipboard becomes cp1251",
       {1, 0},
       QStringLiteral("Ёлка №2"),
       {{"1", W("Ёлка №2")}, {"2", W("Гоблин")}, {"3", "two\r\nlines"}, {"4", "d"}, {"5", "e"}}},
  };
  for (const Case& c : cases) {
    PasteAt(c.at.column, c.at.row, c.clipboard);
    EXPECT_EQ(RowsOf(window.grid()), c.expected) << c.name;
    // One undo has to restore all the rows, as the next case is pasted over the same table.
    Press({Qt::Key_Z, Qt::ControlModifier});
    EXPECT_EQ(RowsOf(window.grid()), before) << c.name;
  }
  EXPECT_TRUE(boxes.texts.empty());
}

// A paste goes in whole or not at all: where the table takes new records it
// gets the rows it needs, in the same undoable step; else it is refused
// with the count of what would not fit.
TEST_F(RangeTest, APasteThatDoesNotFitIsRefusedOrGetsNewRows) {
  const Rows before = RowsOf(window.grid());
  // Rows 3 and 4 hold records and the third pasted row lands on row 5, where the blank row was.
  // The table grows from five records to six, and a blank row stands at row 6.
  PasteAt(0, 3, QStringLiteral("7\tx\r\n8\ty\r\n9\tz\r\n"));
  EXPECT_EQ(
      RowsOf(window.grid()),
      (Rows{{"1", "one"}, {"2", W("Гоблин")}, {"3", "two\r\nlines"}, {"7", "x"}, {"8", "y"}, {"9", "z"}}));
  EXPECT_EQ(Cell(0, 6), "") << "a blank last row follows";
  Press({Qt::Key_Z, Qt::ControlModifier});
  EXPECT_EQ(RowsOf(window.grid()), before) << "one step takes the paste and its rows away";

  // Three columns do not fit a table of two, and new rows cannot help, so one column is reported
  // as too many.
  PasteAt(0, 0, QStringLiteral("1\t2\t3\r\n"));
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_NE(boxes.texts[0].find("столбцов: 1"), std::string::npos) << boxes.texts[0];
  EXPECT_EQ(RowsOf(window.grid()), before);
}

TEST_F(GridKeysTest, APasteOfMoreRowsThanAKindWithoutNewRecordsHasIsRefused) {
  const Rows rows = {{"1", "a", "", "", "00000000"}, {"2", "b", "", "", "00000000"}};
  OpenTable("itemname-e.dat", rows);
  // Four rows are pasted at row 1 of a table with two records. Only one fits, so three are
  // reported; the blank last row does not count as room. The single column fits, hence the 0.
  QApplication::clipboard()->setText(QStringLiteral("x\r\ny\r\nz\r\nw\r\n"));
  SetCurrent(1, 1);
  Press({Qt::Key_V, Qt::ControlModifier});
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_NE(boxes.texts[0].find("строк: 3, столбцов: 0"), std::string::npos) << boxes.texts[0];
  EXPECT_EQ(RowsOf(window.grid()), rows);
  // A refused paste must leave no undo step behind.
  EXPECT_FALSE(window.action(kUndoCommand)->isEnabled());
}

TEST_F(RangeTest, APasteWithACharacterCp1251LacksIsRefusedWhole) {
  // The first row could be stored by itself. Cell (0, 0) still holding "1" shows that nothing is
  // written before the whole text has been checked.
  PasteAt(0, 0, QStringLiteral("9\tok\r\n10\t日本\r\n"));
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_NE(boxes.texts[0].find("cp1251"), std::string::npos) << boxes.texts[0];
  EXPECT_EQ(Cell(0, 0), "1");
  EXPECT_FALSE(window.action(kUndoCommand)->isEnabled());
}

TEST_F(RangeTest, DeletesAndInsertsRowsUndoablyButNeverTheBlankLastRow) {
  SelectRows(1, 2);
  Press({Qt::Key_Minus, Qt::ControlModifier});
  EXPECT_EQ(RowsOf(window.grid()), (Rows{{"1", "one"}, {"4", "d"}, {"5", "e"}}));
  Press({Qt::Key_Z, Qt::ControlModifier});
  EXPECT_EQ(RowsOf(window.grid()).size(), 5u);
  EXPECT_EQ(Cell(1, 2), "two\r\nlines");

  SetCurrent(1, 2);
  Press({Qt::Key_Plus, Qt::ControlModifier});
  EXPECT_EQ(Cell(0, 2), "0") << "a new record starts with a number that can be saved";
  EXPECT_EQ(Cell(0, 3), "3");
  ASSERT_NE(CellEditor(), nullptr) << "the new row's first cell is being edited";
  EXPECT_EQ(Current(), (CellPos{0, 2}));
  Type(QStringLiteral("42"));
  Press({Qt::Key_Return});
  EXPECT_EQ(Cell(0, 2), "42");
  Press({Qt::Key_Z, Qt::ControlModifier});
  Press({Qt::Key_Z, Qt::ControlModifier});
  EXPECT_EQ(RowsOf(window.grid()).size(), 5u);
  EXPECT_EQ(Cell(0, 2), "3");

  const int rows = window.grid().RowCount();
  SetCurrent(0, rows - 1);
  Press({Qt::Key_Minus, Qt::ControlModifier});
  EXPECT_EQ(window.grid().RowCount(), rows);
}

TEST_F(GridKeysTest, RowsAreDeletedAndInsertedOnlyInTheKindsThatTakeNewRecords) {
  struct Case {
    const char* name;
    Rows rows;
    bool takesRecords;
  };
  const Case cases[] = {
      {"obscene-e.dat", {{"1", "a"}, {"2", "b"}}, true},
      {"systemmsg-e.dat",
       {{"1", "000000", "FF000000", "a", "none", "00000000", "", ""},
        {"2", "000000", "FF000000", "b", "none", "00000000", "", ""}},
       false},
  };
  for (const Case& c : cases) {
    OpenTable(c.name, c.rows);
    EXPECT_EQ(window.action(kDeleteRowsCommand)->isEnabled(), c.takesRecords) << c.name;
    EXPECT_EQ(window.action(kInsertRowCommand)->isEnabled(), c.takesRecords) << c.name;
    Press({Qt::Key_Minus, Qt::ControlModifier});
    // Both tables open with two records and a blank row, three rows in all. Where records may be
    // deleted, the key removes the current one and leaves two; elsewhere the command is greyed and
    // the key does nothing.
    EXPECT_EQ(window.grid().RowCount(), c.takesRecords ? 2 : 3) << c.name;
    UndoAll();
  }
}

// A record added by any way (Ctrl++, "Добавить строку", typing into the
// blank last row) starts with numbers that can be saved: no cell of it is
// marked, and Ctrl+S writes it without a word.
TEST_F(GridKeysTest, ANewRecordCanBeSavedAsItWasAdded) {
  struct Way {
    const char* name;
    std::function<void(GridKeysTest&, int textColumn)> add;
  };
  const Way ways[] = {
      {"Ctrl++",
       [](GridKeysTest& t, int) {
         t.Press({Qt::Key_Plus, Qt::ControlModifier});
       }},
      {"Добавить строку", [](GridKeysTest& t, int) { t.window.action(kAddRowCommand)->trigger(); }},
      {"typing into the blank last row",
       [](GridKeysTest& t, int textColumn) {
         t.SetCurrent(textColumn, 0);
         t.Type(QStringLiteral("w"));
         t.Press({Qt::Key_Return});
       }},
  };
  const std::pair<const char*, int> tables[] = {
      {"obscene-e.dat", 1}, {"skillname-e.dat", 2}, {"skillgrp.dat", 9}};
  for (const auto& [name, textColumn] : tables)
    for (const Way& way : ways) {
      const std::string what = std::string(name) + ", " + way.name;
      boxes.answers = {"Не сохранять"};
      OpenTable(name, {});
      boxes.answers.clear();
      SetCurrent(0, 0);
      way.add(*this, textColumn);
      if (CellEditor()) Press({Qt::Key_Escape});
      ASSERT_EQ(window.grid().RowCount(), 2) << what;
      for (int column = 0; column < window.grid().ColumnCount(); ++column) {
        EXPECT_EQ(window.editor().CellProblem(column, 0), "") << what << ", column " << column;
      }
      EXPECT_EQ(Cell(0, 0), "0") << what;
      Press({Qt::Key_S, Qt::ControlModifier});
      EXPECT_TRUE(boxes.texts.empty()) << what << ": " << (boxes.texts.empty() ? "" : boxes.texts.back());
      boxes.texts.clear();
      EXPECT_EQ(SavedRows(name, *FindFileKind(name)).size(), 1u) << what;
    }
}

TEST_F(GridKeysTest, AddRowScrollsToTheNewRowSelectsItAndEditsItsFirstCell) {
  // With 300 records the end of the table is far out of view, so the test can tell whether the
  // view has scrolled.
  Rows rows;
  for (int i = 0; i < 300; ++i) rows.push_back({std::to_string(i + 1), W("Слово")});
  OpenTable("obscene-e.dat", rows);
  window.action(kAddRowCommand)->trigger();
  QTableView* view = window.view();
  // The 300 records fill rows 0 to 299, the new row is row 300, and the blank one is pushed to row
  // 301.
  EXPECT_EQ(window.grid().RowCount(), 302);
  EXPECT_EQ(Current(), (CellPos{0, 300}));
  EXPECT_TRUE(view->selectionModel()->isSelected(view->model()->index(300, 0)));
  EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(view->model()->index(300, 0))))
      << "the new row is in view";
  ASSERT_NE(CellEditor(), nullptr);
  Type(QStringLiteral("301"));
  // Tab stores 301 and moves to column 1, so the next text goes into the same record.
  Press({Qt::Key_Tab});
  Type(QStringLiteral("новое"));
  Press({Qt::Key_Return});
  EXPECT_EQ(Cell(0, 300), "301");
  EXPECT_EQ(Cell(1, 300), W("новое"));
}

// The members are public because the cases below call them through a CloseTest reference, and a
// test derived from this class could not reach protected members that way.
class CloseTest : public WindowTest {
 public:
  void SetUp() override { OpenTable("obscene-e.dat", {{"1", "one"}}); }
  // Types text into cell (0, 0), leaving the edit open.
  void StartTyping(const QString& text) {
    Activate(&window);
    SetCurrent(0, 0);
    Type(text);
    // A failed ASSERT in a helper returns from the helper only; the calling test goes on.
    ASSERT_NE(CellEditor(), nullptr);
  }
  // The close box and Alt+F4 reach the window as the platform's close event.
  void CloseBox() {
    QCloseEvent close;
    // sendEvent returns after the event has been handled, question included, so the answers must
    // be queued before this call.
    QApplication::sendEvent(window.windowHandle(), &close);
  }
};

TEST_F(CloseTest, TheCloseBoxAndExitCommitTheEditAndAsk) {
  struct Case {
    const char* name;
    QString typed;
    std::function<void(CloseTest&)> close;
  };
  // The typed texts differ, so the second case cannot pass on what the first left in the cell.
  const Case cases[] = {
      {"close box", QStringLiteral("7"), [](CloseTest& t) { t.CloseBox(); }},
      {"Ctrl+Q", QStringLiteral("8"),
       [](CloseTest& t) {
         t.Press({Qt::Key_Q, Qt::ControlModifier});
       }},
  };
  for (const Case& c : cases) {
    StartTyping(c.typed);
    // The list of shown boxes keeps growing, so it is emptied to count this case's question alone.
    boxes.texts.clear();
    // Cancelling keeps the window open, which lets the next case run on it.
    boxes.answers = {"Отмена"};
    c.close(*this);
    ASSERT_EQ(boxes.texts.size(), 1u) << c.name;
    EXPECT_EQ(boxes.texts[0], "Таблица изменена. Сохранить изменения?") << c.name;
    EXPECT_TRUE(window.isVisible()) << c.name;
    EXPECT_EQ(Cell(0, 0), c.typed.toStdString()) << c.name << ": the typed text is in its cell";
  }
}

TEST_F(CloseTest, AnsweringSaveWritesTheTypedTextAndCloses) {
  StartTyping(QStringLiteral("7"));
  boxes.answers = {"Сохранить"};
  // Saving asks for a file name as well, so this answer is queued along with the one for the
  // question.
  dialogs.saveAnswers.push_back(folder.File("obscene-e.dat"));
  CloseBox();
  // The file is read back from disk, which shows that the open edit was stored in its cell before
  // the table was written.
  EXPECT_EQ(SavedRows("obscene-e.dat", Words()), (Rows{{"7", "one"}}));
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace orvanel::test
