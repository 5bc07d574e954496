#include "platform/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>

#include "../editor_fakes.h"
#include "../test_support.h"
#include "modal_watcher.h"
#include "platform/progress_window.h"
#include "platform/search_window.h"
#include "program_fixture.h"

namespace orvanel::test {
namespace {

class MainWindowTest : public ::testing::Test {
 protected:
  // Goes the user's way: the file is written, its path queued as the dialog's answer, then the
  // command triggered. The name counts as much as the bytes, since the tests pass names that
  // FindFileKind knows.
  void Open(const std::string& name, const Bytes& bytes) {
    dialogs.openAnswers.push_back(folder.Write(name, bytes));
    window.action(kOpenCommand)->trigger();
  }
  // Lists texts in the order of kFileCommands, which is not the menu's order: for npcname-e.dat
  // the synchronisation comes before the export, while the menu shows the export first.
  std::vector<std::string> EnabledFileCommands() {
    std::vector<std::string> texts;
    for (int id : kFileCommands)
      if (window.action(id)->isEnabled()) texts.push_back(window.action(id)->text().toStdString());
    return texts;
  }

  // The order of these members matters. The program holds on to the dialogs, and window refers
  // into the program, so both must be built after what they use; destruction runs the other way
  // round.
  ModalWatcher boxes;
  FakeDialogs dialogs;
  TempFolder folder;
  Program program{dialogs};
  MainWindow& window = program.window;
};

TEST_F(MainWindowTest, StartsWithTheMenuTitleAndGreyedFileCommands) {
  EXPECT_EQ(window.windowTitle().toStdString(), std::string(kProgramTitle));
  std::vector<std::string> menus;
  std::vector<std::pair<std::string, bool>> items;
  for (QAction* menu : window.menuBar()->actions()) {
    menus.push_back(menu->text().toStdString());
    for (QAction* item : menu->menu()->actions())
      if (item->data().toInt() < kUndoCommand)  // the Edit menu and the newer search items are tested apart
        items.emplace_back(item->text().toStdString(), item->isEnabled());
  }
  EXPECT_EQ(menus, (std::vector<std::string>{"Файл", "Правка", "Поиск", "Справка"}));
  const std::vector<std::pair<std::string, bool>> expected = {
      {"Открыть", true},
      {"Сохранить", false},
      {"Выбрать цвет", false},
      {"Добавить строку", false},
      {"Экспортировать в  Excel", false},
      {"Синхронизировать c Excel", false},
      {"Импортировать из Excel", false},
      {"Выход", true},
      {"Найти", true},
      {"О программе", true},
  };
  EXPECT_EQ(items, expected);
  EXPECT_EQ(window.action(kExportCommand)->data().toInt(), 109);
  EXPECT_EQ(window.action(kSyncTitlesCommand)->data().toInt(), 108);
  EXPECT_EQ(window.action(kImportCommand)->data().toInt(), 110);
}

// A menu item whose id the command table lacks would do nothing; a row with
// no item or key would be a command no one can run.
TEST_F(MainWindowTest, EveryMenuItemIsARowOfTheCommandTableAndEveryRowHasOne) {
  std::vector<QMenu*> menus;
  for (QAction* menu : window.menuBar()->actions()) menus.push_back(menu->menu());
  for (std::size_t i = 0; i < menus.size(); ++i)
    for (QAction* item : menus[i]->actions()) {
      if (item->menu()) menus.push_back(item->menu());
      const int id = item->data().toInt();
      if (item->menu() || item->isSeparator() || id == 0 || id == kRecentFilesMenu || id == kLanguageMenu)
        continue;
      EXPECT_NE(FindEditorCommand(id), nullptr) << item->text().toStdString() << " " << id;
    }
  for (const EditorCommand& command : Editor::Commands()) {
    if (command.id == kFindButton) continue;
    EXPECT_NO_THROW(window.action(command.id)) << command.id;
  }
}

TEST_F(MainWindowTest, SearchAndProgressWindowsStartHiddenWithTheirLayout) {
  SearchWindow* search = window.searchWindow();
  EXPECT_FALSE(search->isVisible());
  EXPECT_EQ(search->windowTitle().toStdString(), "Поиск");
  // Without a close button the window goes away through the search itself, as the last lines of
  // this test check.
  EXPECT_FALSE(search->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(search->size(), QSize(317, 88));
  EXPECT_EQ(search->findButton()->text().toStdString(), "Найти");
  EXPECT_EQ(search->searchBox()->maxLength(), 5000);
  ProgressWindow* progress = window.progressWindow();
  EXPECT_FALSE(progress->isVisible());
  EXPECT_EQ(progress->size(), QSize(348, 52));
  EXPECT_EQ(progress->label()->text().toStdString(), "Работаю...");
  EXPECT_EQ(window.view()->font().pixelSize(), 12);

  // No table is open, yet the search window can be shown, and its button hides it even though
  // there is nothing to search.
  window.action(kFindCommand)->trigger();
  EXPECT_TRUE(search->isVisible());
  search->findButton()->click();
  EXPECT_FALSE(search->isVisible());
}

TEST_F(MainWindowTest, ProgressDisablesTheMainWindowUntilTheWorkEnds) {
  window.show();
  Progress& progress = window.progress();
  // The range is inclusive, so the loop below takes 1001 steps and ends on the maximum. The bar
  // keeps that value after the window is hidden.
  progress.BeginProgress(0, 1000);
  EXPECT_TRUE(window.progressWindow()->isVisible());
  EXPECT_FALSE(window.isEnabled());
  for (int i = 0; i <= 1000; ++i) progress.StepProgress(i);
  progress.EndProgress();
  EXPECT_EQ(window.progressWindow()->bar()->value(), 1000);
  EXPECT_FALSE(window.progressWindow()->isVisible());
  EXPECT_TRUE(window.isEnabled());
}

// The label's texts as they are painted.
struct PaintedTexts : QObject {
  std::vector<std::string> texts;
  // Runs before the label handles the event, so it notes the text about to be painted. Returning
  // false lets the label paint as usual. The cast is unchecked: install this on a QLabel only.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) texts.push_back(static_cast<QLabel*>(watched)->text().toStdString());
    return false;
  }
};

TEST_F(MainWindowTest, TheProgressWindowIsFramedAndShowsTheLastStepBeforeTheWorkEnds) {
  window.show();
  ProgressWindow* shown = window.progressWindow();
  PaintedTexts painted;
  shown->label()->installEventFilter(&painted);
  Progress& progress = window.progress();
  // Moved after being shown, so that a position worked out any earlier would miss the new centre.
  window.move(300, 200);
  progress.BeginProgress(0, 20000);
  // The tolerance covers the rounding of centres to whole pixels.
  EXPECT_LE((shown->geometry().center() - window.frameGeometry().center()).manhattanLength(), 2)
      << "centred where the window is now";
  progress.SetProgressText("Работаю.... Произвожу анализ файла Excel ");
  // The test runs no event loop of its own, so the text can have been painted only from within the
  // progress calls.
  EXPECT_EQ(painted.texts.back(), "Работаю.... Произвожу анализ файла Excel ") << "a new phase shows at once";
  // Paints may be skipped along the way, but the text of the final step has to reach the screen
  // before EndProgress hides the window. A throttle that drops the last update would leave an
  // older count here.
  for (int i = 0; i <= 20000; ++i) {
    progress.StepProgress(i);
    progress.SetProgressText("Обработано записей: " + std::to_string(i) + " из 20000");
  }
  EXPECT_EQ(painted.texts.back(), "Обработано записей: 20000 из 20000");
  const QImage image = shown->grab().toImage();
  const QColor border = shown->palette().color(QPalette::Shadow);
  // Points on the edge of the 348 by 52 window: the top left corner, the middle of the left side,
  // the bottom right corner and the middle of the bottom. A frame cut off on the right or below
  // would miss the last two.
  for (const QPoint at : {QPoint(0, 0), QPoint(0, 26), QPoint(347, 51), QPoint(174, 51)})
    EXPECT_EQ(image.pixelColor(at).rgb(), border.rgb()) << at.x() << "," << at.y();
  progress.EndProgress();
}

TEST_F(MainWindowTest, EveryKindOpensWithItsColumnsAndCommands) {
  struct Case {
    const char* name;
    std::vector<std::string> enabled;
  };
  // Every table can be compared and its texts exported for translation;
  // a translation is imported only into one that can be saved.
  const char* const kCompare = "Сравнить с файлом…";
  const char* const kExportPo = "Экспортировать для перевода (PO)…";
  const char* const kImportPo = "Импортировать перевод (PO)…";
  const Case cases[] = {
      {"systemmsg-e.dat",
       {"Сохранить", "Выбрать цвет", "Экспортировать в  Excel", "Импортировать из Excel", kCompare, kExportPo,
        kImportPo}},
      {"sysstring-e.dat",
       {"Сохранить", "Экспортировать в  Excel", "Импортировать из Excel", kCompare, kExportPo, kImportPo}},
      {"skillname-e.dat",
       {"Сохранить", "Добавить строку", "Экспортировать в  Excel", "Импортировать из Excel", kCompare,
        kExportPo, kImportPo}},
      {"npcname-e.dat",
       {"Сохранить", "Выбрать цвет", "Синхронизировать c Excel", "Экспортировать в  Excel",
        "Импортировать из Excel", kCompare, kExportPo, kImportPo}},
      {"obscene-e.dat",
       {"Сохранить", "Добавить строку", "Экспортировать в  Excel", "Импортировать из Excel", kCompare,
        kExportPo, kImportPo}},
      {"actionname-e.dat",
       {"Сохранить", "Экспортировать в  Excel", "Импортировать из Excel", kCompare, kExportPo, kImportPo}},
      {"itemname-e.dat",
       {"Сохранить", "Экспортировать в  Excel", "Импортировать из Excel", kCompare, kExportPo, kImportPo}},
      {"skillgrp.dat",
       {"Сохранить", "Добавить строку", "Экспортировать в  Excel", "Импортировать из Excel", kCompare,
        kExportPo, kImportPo}},
      {"mlist.htm", {"Экспортировать в  Excel", kCompare, kExportPo}},
  };
  for (const Case& c : cases) {
    const FileKind& kind = *FindFileKind(c.name);
    // An empty table as the kind's writer makes it (with the hidden lead
    // record of system strings); the page has no writer.
    Open(c.name, kind.write ? WriteRows(kind, {}) : DatFile({}, 0));
    EXPECT_TRUE(boxes.texts.empty()) << c.name << ": " << (boxes.texts.empty() ? "" : boxes.texts[0]);
    EXPECT_EQ(window.windowTitle().toStdString(), std::string(kProgramTitle) + " " + c.name);
    EXPECT_EQ(EnabledFileCommands(), c.enabled) << c.name;
    QTableView* view = window.view();
    ASSERT_EQ(view->model()->columnCount(), static_cast<int>(kind.columns.size())) << c.name;
    EXPECT_EQ(view->model()->rowCount(), 1) << c.name << ": only the blank last row";
    for (int col = 0; col < static_cast<int>(kind.columns.size()); ++col) {
      const ColumnSpec& layout = kind.columns[static_cast<std::size_t>(col)];
      EXPECT_EQ(view->model()->headerData(col, Qt::Horizontal).toString().toStdString(), layout.title)
          << c.name;
      EXPECT_EQ(view->isColumnHidden(col), layout.width == 0) << c.name << " column " << col;
      if (layout.width > 0) {
        EXPECT_GE(view->columnWidth(col), layout.width) << c.name << " column " << col;
      }
    }
  }
}

TEST_F(MainWindowTest, ShowsTheRowsOfAnOpenedTableInCyrillic) {
  // One record of this kind: the id, two strings and the colour. A string begins with its length
  // including the closing zero, so 3 stands before two letters, and 0xC0 0xC1 are "АБ" in
  // Windows-1251. The colour comes last in the file but is shown in column 2, ahead of the second
  // string in column 3.
  Open("npcname-e.dat", DatFile(Cat({Dword(5), B({3, 0xC0, 0xC1, 0}), B({0}), Dword(0x00FF0000)}), 1));
  QAbstractItemModel* model = window.view()->model();
  ASSERT_EQ(model->rowCount(), 2);
  EXPECT_EQ(model->data(model->index(0, 0)).toString().toStdString(), "5");
  EXPECT_EQ(model->data(model->index(0, 1)).toString().toStdString(), "АБ");
  EXPECT_EQ(model->data(model->index(0, 2)).toString().toStdString(), "00FF0000");
}

TEST_F(MainWindowTest, ExportsTheTableAndFillsNpcTitlesFromASheet) {
  Open("npcname-e.dat", DatFile(Cat({Dword(1001), B({3, 'a', 'b', 0}), B({0}), Dword(0)}), 1));
  dialogs.saveAnswers.push_back(folder.File("npc.csv"));
  window.action(kExportCommand)->trigger();
  EXPECT_EQ(dialogs.suggestedNames.back(), "npcname-e.xls");
  EXPECT_EQ(folder.Read("npc.csv"), T("\xEF\xBB\xBF"
                                      "1001,ab,00000000,\n"));

  dialogs.openAnswers.push_back(folder.Write("monsters.csv", T("1001,Ghost,25,Aggressive,x2,\n")));
  window.action(kSyncTitlesCommand)->trigger();
  EXPECT_EQ(window.grid().GetCellText(3, 0), "Lvl:25*  x2");
  EXPECT_EQ(window.windowTitle().toStdString(), std::string(kProgramTitle) + " npcname-e.dat*");
  EXPECT_TRUE(boxes.texts.empty());
}

// A sheet the synchronisation cannot read gets the error box captioned
// "Ошибка", shown once the progress window is gone.
TEST_F(MainWindowTest, AnUnreadableSheetIsAnErrorBoxAfterTheProgress) {
  Open("npcname-e.dat", DatFile(Cat({Dword(1001), B({3, 'a', 'b', 0}), B({0}), Dword(0)}), 1));
  window.show();
  std::vector<bool> progressShown;
  // Samples the progress window at the moment a box appears. One false in the list means one box,
  // shown after the progress was gone.
  boxes.whenShown = [&] { progressShown.push_back(window.progressWindow()->isVisible()); };
  // The opening quote is never closed, which makes the sheet unreadable.
  dialogs.openAnswers.push_back(folder.Write("monsters.csv", T("1001,\"Ghost,25\n")));
  window.action(kSyncTitlesCommand)->trigger();
  ASSERT_EQ(boxes.texts.size(), 1u);
  // Only the first line is compared; details may follow it.
  EXPECT_EQ(boxes.texts[0].substr(0, boxes.texts[0].find('\n')), "Ошибка считывания из Excel файла");
  EXPECT_EQ(boxes.titles[0], "Ошибка");
  EXPECT_EQ(boxes.icons[0], QMessageBox::Critical);
  EXPECT_EQ(progressShown, std::vector<bool>{false});
  EXPECT_EQ(window.grid().GetCellText(3, 0), "");
}

// Import from the menu replaces the rows the view shows, and undoes.
TEST_F(MainWindowTest, ImportReplacesTheRowsShown) {
  Open("npcname-e.dat", DatFile(Cat({Dword(1001), B({3, 'a', 'b', 0}), B({0}), Dword(0)}), 1));
  // This sheet is separated by semicolons, where the synchronisation test reads one with commas.
  // Its three rows take the place of the single record, and with the blank last row the view has
  // 4.
  dialogs.openAnswers.push_back(folder.Write("npc.csv", T("7;x;00000000;\n8;y;00000000;z\n9;w;00000000;\n")));
  window.action(kImportCommand)->trigger();
  EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
  EXPECT_EQ(window.view()->model()->rowCount(), 4);
  EXPECT_EQ(window.view()->model()->index(1, 3).data().toString().toStdString(), "z");
  // One undo takes the whole import back: the old record and the blank row.
  window.action(kUndoCommand)->trigger();
  EXPECT_EQ(window.view()->model()->rowCount(), 2);
  EXPECT_EQ(window.view()->model()->index(0, 1).data().toString().toStdString(), "ab");
}

// A sheet of no table row is refused with one message; the table stays.
TEST_F(MainWindowTest, ImportOfAnEmptySheetChangesNothing) {
  Open("npcname-e.dat", DatFile(Cat({Dword(1001), B({3, 'a', 'b', 0}), B({0}), Dword(0)}), 1));
  // The sheet holds nothing but a heading.
  dialogs.openAnswers.push_back(folder.Write("empty.csv", T("Id,Название,Цвет,Ник\n")));
  window.action(kImportCommand)->trigger();
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_NE(boxes.texts[0].find("в листе нет ни одной строки таблицы"), std::string::npos) << boxes.texts[0];
  EXPECT_EQ(window.view()->model()->rowCount(), 2);
  EXPECT_EQ(window.view()->model()->index(0, 1).data().toString().toStdString(), "ab");
  // A refused import must not leave an undo step behind.
  EXPECT_FALSE(window.action(kUndoCommand)->isEnabled());
}

TEST_F(MainWindowTest, ABadCellAtSaveIsShownAndSelected) {
  Open("npcname-e.dat", DatFile(Cat({Dword(5), B({0}), B({0}), Dword(0)}), 1));
  // The grid takes the malformed colour without complaint; it is the save that checks it.
  window.grid().SetCellText(2, 0, "12");
  dialogs.saveAnswers.push_back(folder.File("out.dat"));
  window.action(kSaveCommand)->trigger();
  ASSERT_EQ(boxes.texts.size(), 1u);
  // Compares the beginning of the message. It counts rows from 1, so "Строка 1" is row 0 of the
  // view below.
  EXPECT_EQ(boxes.texts[0].rfind("Строка 1, столбец «Цвет»: «12»", 0), 0u) << boxes.texts[0];
  EXPECT_EQ(window.view()->currentIndex().row(), 0);
  EXPECT_EQ(window.view()->currentIndex().column(), 2);
  // A refused save must leave no file, not even a partial one.
  EXPECT_FALSE(folder.Exists("out.dat"));
}

// "Сохранить в файл" stands beside "Сохранить" with its key shown; the
// status bar says where a save went, and that a refused one went nowhere,
// never keeping the note of the save before.
TEST_F(MainWindowTest, SaveToItsFileIsInTheMenuAndTheStatusBarSaysWhetherItSaved) {
  QMenu* file = window.menuBar()->actions().at(0)->menu();
  const QList<QAction*> items = file->actions();
  const auto save = std::find(items.begin(), items.end(), window.action(kSaveCommand));
  ASSERT_NE(save, items.end());
  ASSERT_NE(save + 1, items.end());
  EXPECT_EQ((*(save + 1))->text().toStdString(), "Сохранить в файл");
  EXPECT_EQ((*(save + 1))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
  EXPECT_FALSE((*(save + 1))->isEnabled());

  // Wide enough for the whole path in the note.
  window.resize(2000, 400);
  window.show();
  const auto Note = [this] { return window.statusBar()->currentMessage().toStdString(); };
  Open("npcname-e.dat", DatFile(Cat({Dword(5), B({0}), B({0}), Dword(0)}), 1));
  const std::string path = folder.File("npcname-e.dat");
  window.editor().EditCell(1, 0, "x");
  window.action(kQuickSaveCommand)->trigger();
  EXPECT_EQ(Note(), "Сохранено: " + path);
  window.editor().EditCell(2, 0, "12");
  window.action(kQuickSaveCommand)->trigger();
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(Note(), "Не сохранено: " + path);
}

// Counts in messages take the form their number asks for, and a refused
// translation says that the table was left as it was.
TEST_F(MainWindowTest, MessagesCountInTheRightFormAndARefusedTranslationChangesNothing) {
  Open("npcname-e.dat", DatFile(Cat({Dword(5), B({2, 'a', 0}), B({0}), Dword(0)}), 1));
  QApplication::clipboard()->setText(QStringLiteral("1\ta\n2\tb\n3\tc"));
  window.view()->setCurrentIndex(window.view()->model()->index(0, 0));
  window.action(kPasteCommand)->trigger();
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_NE(boxes.texts[0].find("в буфере обмена 3 строки × 2 столбца,"), std::string::npos)
      << boxes.texts[0];

  const Rows before = RowsOf(window.grid());
  dialogs.openAnswers.push_back(
      folder.Write("ru.po", T("msgctxt \"5|name\"\nmsgid \"a\"\nmsgstr \"\xE2\x9C\x93\"\n")));
  window.action(kImportTranslationCommand)->trigger();
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_NE(boxes.texts[1].find("ничего не изменено"), std::string::npos) << boxes.texts[1];
  EXPECT_EQ(boxes.texts[1].find("не записана"), std::string::npos) << boxes.texts[1];
  EXPECT_EQ(RowsOf(window.grid()), before);
}

}  // namespace
}  // namespace orvanel::test

namespace orvanel::test {
namespace {

// Starts with one record in row 0 and the blank row at 1.
class CellEditingTest : public MainWindowTest {
 protected:
  void SetUp() override {
    Open("npcname-e.dat", DatFile(Cat({Dword(5), B({3, 'a', 'b', 0}), B({0}), Dword(0)}), 1));
    window.show();
  }
  // Takes column before row, the reverse of the model's index. The view creates its cell editor as
  // a child of the viewport, which is where it is looked up; the result is null if the cell opened
  // no editor.
  QLineEdit* StartEditing(int column, int row) {
    const QModelIndex cell = window.view()->model()->index(row, column);
    window.view()->setCurrentIndex(cell);
    window.view()->edit(cell);
    return window.view()->viewport()->findChild<QLineEdit*>();
  }
};

TEST_F(CellEditingTest, AnEditInProgressIsCommittedBeforeSave) {
  QLineEdit* box = StartEditing(1, 0);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text().toStdString(), "ab");
  EXPECT_EQ(box->selectedText().toStdString(), "ab");
  EXPECT_EQ(box->maxLength(), 5000);
  box->setText(QStringLiteral("Гремлин"));
  dialogs.saveAnswers.push_back(folder.File("out.dat"));
  window.action(kSaveCommand)->trigger();
  EXPECT_EQ(ReadRows(*FindFileKind("npcname-e.dat"), folder.Read("out.dat"))[0][1],
            "\xC3\xF0\xE5\xEC\xEB\xE8\xED");
  EXPECT_EQ(window.windowTitle().toStdString(), std::string(kProgramTitle) + " out.dat")
      << "the table now belongs to the file it was saved to";
}

TEST_F(CellEditingTest, RefusesCharactersCp1251LacksAndMarksTheTable) {
  QLineEdit* box = StartEditing(3, 0);
  ASSERT_NE(box, nullptr);
  box->setText(QString());
  for (const QString& refused : {QStringLiteral("日本"), QStringLiteral("é")}) {
    box->insert(refused);
    EXPECT_EQ(box->text().toStdString(), "") << "the text is refused";
  }
  box->insert(QStringLiteral("Ёж №1"));
  window.editor().Dispatch(kFindCommand);  // any command commits the edit
  EXPECT_EQ(window.grid().GetCellText(3, 0),
            "\xA8\xE6 \xB9"
            "1");
  EXPECT_EQ(window.windowTitle().toStdString(), std::string(kProgramTitle) + " npcname-e.dat*");
}

// This kind has no command for adding rows, and its blank row is not editable. In HabitsTest the
// blank row of obscene-e.dat, a kind that has the command, does take typed records.
TEST_F(CellEditingTest, TheBlankLastRowTakesNoText) {
  QAbstractItemModel* model = window.view()->model();
  EXPECT_TRUE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
  EXPECT_FALSE(model->flags(model->index(1, 1)) & Qt::ItemIsEditable);
}

}  // namespace
}  // namespace orvanel::test
