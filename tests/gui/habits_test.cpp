// What people bring from spreadsheet programs: sorting the view, row numbers,
// going to a row, cell ranges, recent files, saving without a dialog, a new
// table, a record typed into the blank last row, colour on several rows, the
// status bar and F10.
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "window_fixture.h"

namespace orvanel::test {
namespace {

const FileKind& Skills() { return *FindFileKind("skillname-e.dat"); }
const FileKind& Words() { return *FindFileKind("obscene-e.dat"); }

// In numeric order the ids run 9, 10, 100, as texts they would run 10, 100, 9, and the file has
// neither order, so a wrong sort or a lost file order shows at once.
Rows SkillRows() {
  return {{"10", "1", W("Щит"), "a"}, {"9", "2", W("Лук"), "b"}, {"100", "1", W("Меч"), "c"}};
}

class HabitsTest : public WindowTest {
 protected:
  // The view's column, top to bottom, with the row numbers it shows.
  std::vector<std::string> Shown(int column) const {
    QAbstractItemModel* model = window.view()->model();
    std::vector<std::string> cells;
    // The model's blank last row is included, which is why the expected lists end in "4:" for
    // three records.
    for (int r = 0; r < model->rowCount(); ++r)
      cells.push_back(model->headerData(r, Qt::Vertical).toString().toStdString() + ":" +
                      model->index(r, column).data().toString().toStdString());
    return cells;
  }
  // Clicks the middle of the section, away from the edges where a drag resizes the column. The
  // event goes to the header's viewport, which is where a scroll area takes its mouse input, and
  // the position is in that viewport's coordinates.
  void ClickHeader(int column) {
    QHeaderView* header = window.view()->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }
};

// The cases run on one window and depend on their order, since each click builds on the sorting
// the last one left. Three clicks on column 0 give ascending, descending and the file's order; the
// click on column 2 then starts ascending.
TEST_F(HabitsTest, AHeaderClickSortsTheViewAndSaveKeepsTheFileOrder) {
  OpenTable("skillname-e.dat", SkillRows());
  struct Case {
    int column;
    std::vector<std::string> shown;  // row number: cell
  };
  const Case cases[] = {
      {0, {"2:9", "1:10", "3:100", "4:"}},     // numbers as numbers; the blank row last
      {0, {"3:100", "1:10", "2:9", "4:"}},     // the other way
      {0, {"1:10", "2:9", "3:100", "4:"}},     // back to the file's order
      {2, {"2:Лук", "3:Меч", "1:Щит", "4:"}},  // texts alphabetically
  };
  for (const Case& c : cases) {
    ClickHeader(c.column);
    EXPECT_EQ(Shown(c.column), c.shown) << "column " << c.column;
    // A table view would by default select the whole column on a header click.
    EXPECT_LE(window.view()->selectionModel()->selectedIndexes().size(), 1) << "the click selects no column";
  }
  // F3 and row commands follow the view's order; Ctrl+S writes the file's.
  Press({Qt::Key_S, Qt::ControlModifier});
  // The view is still sorted by name here (Лук, Меч, Щит), while the file must keep Щит, Лук, Меч.
  EXPECT_EQ(SavedRows("skillname-e.dat", Skills()), SkillRows());
}

// The sort arrow points up for ascending order and down for descending, as
// spreadsheet programs draw it: the row where the arrow is widest lies
// below (up arrow) or above (down arrow) the row where it is narrowest.
TEST_F(HabitsTest, TheSortArrowPointsUpForAscendingOrder) {
  OpenTable("skillname-e.dat", SkillRows());
  QHeaderView* header = window.view()->horizontalHeader();
  window.view()->setColumnWidth(2, 200);  // room between the title and the arrow
  auto arrowPointsUp = [&] {
    const QRect section(header->sectionViewportPosition(2), 0, header->sectionSize(2), header->height());
    const QImage image = header->viewport()->grab(section).toImage();
    const QRgb background = image.pixel(image.width() - 2, image.height() / 2);
    int widestRow = -1, widest = 0, narrowestRow = -1, narrowest = 1 << 20;
    for (int y = 0; y < image.height(); ++y) {
      int width = 0;
      for (int x = image.width() * 3 / 4; x < image.width() - 2; ++x)
        if (qGray(image.pixel(x, y)) + 40 < qGray(background)) ++width;
      // Rows of nothing, and the border lines that run across the section.
      if (width == 0 || width > image.width() / 8) continue;
      if (width > widest) std::tie(widest, widestRow) = std::make_pair(width, y);
      if (width < narrowest) std::tie(narrowest, narrowestRow) = std::make_pair(width, y);
    }
    EXPECT_GT(widest, narrowest) << "an arrow is drawn";
    return widestRow > narrowestRow;
  };
  ClickHeader(2);
  EXPECT_TRUE(arrowPointsUp()) << "ascending";
  ClickHeader(2);
  EXPECT_FALSE(arrowPointsUp()) << "descending";
  EXPECT_NE(window.statusText()->text().toStdString().find("по убыванию"), std::string::npos);
}

// Rows come and go under a sorted view as under the file's order; the model
// tester watches the filter model's mapping through it.
TEST_F(HabitsTest, RowsAreInsertedAndDeletedUnderASortedView) {
  OpenTable("obscene-e.dat", {{"3", "c"}, {"1", "a"}, {"2", "b"}});
  ClickHeader(0);
  ASSERT_EQ(Shown(0), (std::vector<std::string>{"2:1", "3:2", "1:3", "4:"}));
  SetCurrent(0, 1);  // file row 3
  Press({Qt::Key_Plus, Qt::ControlModifier});
  Type(QStringLiteral("9"));
  Press({Qt::Key_Return});
  EXPECT_EQ(RowsOf(window.grid()), (Rows{{"3", "c"}, {"1", "a"}, {"9", ""}, {"2", "b"}}));
  EXPECT_EQ(Shown(0), (std::vector<std::string>{"2:1", "3:9", "4:2", "1:3", "5:"}))
      << "the new row stands where it was put, above the current one";
  QApplication::clipboard()->setText(QStringLiteral("7\tx\r\n8\ty\r\n"));
  SetCurrent(0, window.view()->model()->rowCount() - 1);
  Press({Qt::Key_V, Qt::ControlModifier});
  EXPECT_EQ(window.grid().RowCount(), 7) << "two records added at the end";
  EXPECT_EQ(Shown(0), (std::vector<std::string>{"2:1", "3:9", "4:2", "1:3", "5:7", "6:8", "7:"}));
  Press({Qt::Key_Escape});  // Qt remembers Ctrl from the last key until another comes
  SetCurrent(0, 0);
  Press({Qt::Key_Minus, Qt::ControlModifier});
  EXPECT_EQ(window.grid().RowCount(), 6);
  EXPECT_EQ(Shown(0), (std::vector<std::string>{"2:9", "3:2", "1:3", "4:7", "5:8", "6:"}));
  UndoAll();
  EXPECT_EQ(RowsOf(window.grid()), (Rows{{"3", "c"}, {"1", "a"}, {"2", "b"}}));
}

TEST_F(HabitsTest, GoToARowByItsNumberOrItsFirstCell) {
  OpenTable("skillname-e.dat", SkillRows());
  struct Case {
    const char* answer;
    int row;  // the current row afterwards
    bool refused;
  };
  const Case cases[] = {{"3", 2, false}, {"=9", 1, false}, {"1", 0, false}, {"99", 0, true}, {"=7", 0, true}};
  for (const Case& c : cases) {
    boxes.texts.clear();
    boxes.answers = {c.answer};
    Press({Qt::Key_G, Qt::ControlModifier});
    EXPECT_EQ(window.grid().FocusedRow(), c.row) << c.answer;
    EXPECT_EQ(boxes.texts.size(), c.refused ? 1u : 0u) << c.answer;
    EXPECT_EQ(QApplication::focusWidget(), window.view()) << c.answer;
  }
  ASSERT_FALSE(boxes.questionTitles.empty());
  EXPECT_EQ(boxes.questionTitles.back(), "Перейти к строке") << "the box is titled with its own name";
}

TEST_F(HabitsTest, ARangeOfCellsIsCopiedAsItIs) {
  OpenTable("skillname-e.dat", SkillRows());
  // Shift+Down and Shift+Right stretch the range from column 1 of row 0 to column 2 of row 1.
  SetCurrent(1, 0);
  PressAll({{Qt::Key_Down, Qt::ShiftModifier}, {Qt::Key_Right, Qt::ShiftModifier}});
  Press({Qt::Key_C, Qt::ControlModifier});
  // Tabs part the cells, and a line break ends each row, the last one too.
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "1\tЩит\r\n2\tЛук\r\n");
  Press({Qt::Key_X, Qt::ControlModifier});
  // Cutting empties the four cells but keeps their rows.
  EXPECT_EQ(RowsOf(window.grid()),
            (Rows{{"10", "", "", "a"}, {"9", "", "", "b"}, {"100", "1", W("Меч"), "c"}}));
  // The current cell becomes the top left corner of the pasted block, so its second line falls on
  // row 2 and "Лук" overwrites "Меч".
  SetCurrent(1, 1);
  Press({Qt::Key_V, Qt::ControlModifier});
  EXPECT_EQ(Cell(2, 2), W("Лук"));
}

// The dialog and the cells hold colours in opposite byte orders. The cell FF102030 reaches the
// dialog as 0x302010, and the answer 0x0000FF, which is red, is written as FFFF0000.
TEST_F(HabitsTest, TheColourGoesToEverySelectedRowInOneStep) {
  const Rows rows = {{"1", "000000", "FF102030", "a", "none", "00000000", "", ""},
                     {"2", "000000", "FF000000", "b", "none", "00000000", "", ""},
                     {"3", "000000", "FF000000", "c", "none", "00000000", "", ""},
                     {"4", "000000", "FF000000", "d", "none", "00000000", "", ""}};
  OpenTable("systemmsg-e.dat", rows);
  // The cursor is in column 3, not in the colour column, and the range covers rows 0 to 2. Row 3
  // is there to show that unselected rows keep their colour.
  SetCurrent(3, 0);
  PressAll({{Qt::Key_Down, Qt::ShiftModifier}, {Qt::Key_Down, Qt::ShiftModifier}});
  dialogs.colourAnswers = {0x0000FFu};
  window.action(kColourSelectionCommand)->trigger();
  EXPECT_EQ(dialogs.initialColours, std::vector<std::uint32_t>{0x302010u})
      << "the first selected row's colour";
  for (int r = 0; r < 4; ++r) EXPECT_EQ(Cell(2, r), r < 3 ? "FFFF0000" : "FF000000") << r;
  // One undo must restore all three rows.
  Press({Qt::Key_Z, Qt::ControlModifier});
  EXPECT_EQ(RowsOf(window.grid()), rows);
}

TEST_F(HabitsTest, CtrlSSavesToTheTablesOwnFileWithoutADialog) {
  OpenTable("obscene-e.dat", {{"1", "one"}});
  SetCurrent(1, 0);
  Type(QStringLiteral("two"));
  Press({Qt::Key_Return});
  Press({Qt::Key_S, Qt::ControlModifier});
  EXPECT_TRUE(dialogs.suggestedNames.empty()) << "no dialog";
  EXPECT_EQ(SavedRows("obscene-e.dat", Words()), (Rows{{"1", "two"}}));
  EXPECT_EQ(window.windowTitle().toStdString(), std::string(kProgramTitle) + " obscene-e.dat");
  EXPECT_NE(window.statusBar()->currentMessage().toStdString().find("Сохранено"), std::string::npos);
  EXPECT_EQ(QApplication::focusWidget(), window.view());
}

// A note that names a long path keeps its start and the file name and
// loses the middle, so that it fits the status bar.
TEST_F(HabitsTest, ALongPathInTheStatusBarLosesItsMiddle) {
  std::filesystem::path deep = folder.File("");
  for (int i = 0; i < 6; ++i) deep /= std::string(30, static_cast<char>('a' + i));
  std::filesystem::create_directories(deep);
  const std::string path = (deep / "obscene-e.dat").string();
  {
    std::ofstream out(path, std::ios::binary);
    const Bytes bytes = WriteRows(Words(), {{"1", "one"}});
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  window.resize(400, 300);
  dialogs.openAnswers.push_back(path);
  Press({Qt::Key_O, Qt::ControlModifier});
  Activate(&window);
  window.editor().EditCell(1, 0, "two");
  Press({Qt::Key_S, Qt::ControlModifier});
  const QString note = window.statusBar()->currentMessage();
  EXPECT_TRUE(note.startsWith(QStringLiteral("Сохранено: "))) << note.toStdString();
  EXPECT_TRUE(note.endsWith(QStringLiteral("obscene-e.dat"))) << note.toStdString();
  EXPECT_TRUE(note.contains(QChar(0x2026))) << note.toStdString();
  EXPECT_LE(window.statusBar()->fontMetrics().horizontalAdvance(note), window.statusBar()->width());
}

// Open and Compare offer every file after the tables' own names, for a
// table saved under another name.
TEST_F(HabitsTest, OpenAndCompareOfferEveryFileAfterTheTableNames) {
  OpenTable("obscene-e.dat", {{"1", "one"}});
  for (int command : {kOpenCommand, kCompareCommand}) {
    window.action(command)->trigger();
    ASSERT_FALSE(dialogs.offered.empty());
    const std::vector<FileFilter>& offered = dialogs.offered.back().entries;
    ASSERT_EQ(offered.size(), 2u) << command;
    EXPECT_EQ(offered[0].patterns, OpenFilter().patterns) << command;
    EXPECT_EQ(offered[1].patterns, "*") << command;
    EXPECT_EQ(offered[1].description, "Все файлы") << command;
  }
}

TEST_F(HabitsTest, ANewTableTakesRecordsTypedIntoItsBlankLastRow) {
  boxes.answers = {"obscene-e.dat"};
  Press({Qt::Key_N, Qt::ControlModifier});
  EXPECT_EQ(window.windowTitle().toStdString(), std::string(kProgramTitle) + " obscene-e.dat");
  ASSERT_EQ(window.grid().RowCount(), 1);
  SetCurrent(0, 0);
  Type(QStringLiteral("7"));
  Press({Qt::Key_Tab});
  Type(QStringLiteral("word"));
  Press({Qt::Key_Return});
  EXPECT_EQ(RowsOf(window.grid()), (Rows{{"7", "word"}}));
  EXPECT_EQ(window.grid().RowCount(), 2) << "a blank last row follows the new record";
  // A new table has no file yet: Ctrl+S asks for one.
  dialogs.saveAnswers.push_back(folder.File("words"));
  Press({Qt::Key_S, Qt::ControlModifier});
  EXPECT_EQ(SavedRows("words.dat", Words()), (Rows{{"7", "word"}}));
  EXPECT_EQ(window.windowTitle().toStdString(), std::string(kProgramTitle) + " words.dat");
  Press({Qt::Key_Z, Qt::ControlModifier});
  Press({Qt::Key_Z, Qt::ControlModifier});
  EXPECT_EQ(window.grid().RowCount(), 1) << "each typed record is one step";
}

TEST_F(HabitsTest, TheRecentFilesAreListedAndAGoneOneIsGreyed) {
  OpenTable("obscene-e.dat", {{"1", "one"}});
  OpenTable("itemname-e.dat", {{"5", "a", "", "", "00000000"}});
  std::remove(folder.File("obscene-e.dat").c_str());
  QMenu* recent = window.recentMenu();
  emit recent->aboutToShow();
  std::vector<std::pair<std::string, bool>> items;
  for (QAction* item : recent->actions()) items.emplace_back(item->text().toStdString(), item->isEnabled());
  const std::vector<std::pair<std::string, bool>> expected = {{folder.File("itemname-e.dat"), true},
                                                              {folder.File("obscene-e.dat"), false}};
  EXPECT_EQ(items, expected);
  OpenTable("obscene-e.dat", {{"2", "back"}});
  emit recent->aboutToShow();
  recent->actions().at(1)->trigger();
  EXPECT_EQ(window.windowTitle().toStdString(), std::string(kProgramTitle) + " itemname-e.dat");
}

TEST_F(HabitsTest, TheStatusBarTellsRowsFilterCurrentCellAndSelection) {
  OpenTable("skillname-e.dat", SkillRows());
  SetCurrent(2, 1);
  // The current cell moves down to index 2, shown as "строка 3", and the range now holds two
  // cells. The blank last row is not counted in "Строк: 3".
  Press({Qt::Key_Down, Qt::ShiftModifier});
  const std::string status = window.statusText()->text().toStdString();
  for (const char* part : {"Строк: 3", "строка 3, столбец «Название»", "выделено ячеек: 2"})
    EXPECT_NE(status.find(part), std::string::npos) << part << " in " << status;
  Press({Qt::Key_L, Qt::ControlModifier});
  Type(QStringLiteral("Лук"));
  // One row matches; the blank row, which the filter leaves in view, is not counted.
  EXPECT_NE(window.statusText()->text().toStdString().find("показано: 1"), std::string::npos)
      << window.statusText()->text().toStdString();
}

TEST_F(HabitsTest, ARightClickOffersTheEditCommands) {
  OpenTable("obscene-e.dat", {{"1", "one"}});
  std::vector<std::pair<std::string, bool>> offered;
  // The timer is set before the signal because the menu is expected to hold the test until it
  // closes. The callback then notes the items and closes the menu. If no menu is open it returns,
  // and the comparison below fails on the empty list.
  QTimer::singleShot(50, [&offered] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    for (QAction* item : menu->actions()) offered.emplace_back(item->text().toStdString(), item->isEnabled());
    menu->close();
  });
  emit window.view()->customContextMenuRequested(QPoint(10, 10));
  // The colour command is greyed because tables of this kind have no colour to choose.
  const std::vector<std::pair<std::string, bool>> expected = {{"Вырезать", true},
                                                              {"Копировать", true},
                                                              {"Вставить", true},
                                                              {"Очистить", true},
                                                              {"Вставить строку", true},
                                                              {"Удалить строки", true},
                                                              {"Цвет выделенных строк…", false}};
  EXPECT_EQ(offered, expected);
}

TEST_F(HabitsTest, F10OpensTheFirstMenu) {
  OpenTable("obscene-e.dat", {{"1", "one"}});
  Press({Qt::Key_F10});
  ASSERT_NE(window.menuBar()->activeAction(), nullptr);
  EXPECT_EQ(window.menuBar()->activeAction()->text().toStdString(), "Файл");
  // Leaves the opened menu before the fixture is taken down.
  Press({Qt::Key_Escape});
  Press({Qt::Key_Escape});
}

}  // namespace
}  // namespace orvanel::test
