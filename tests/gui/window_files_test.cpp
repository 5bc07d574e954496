// Files reaching the window by a drop or under a name no table has, and
// what the grid shows and remembers: swatches and column widths.
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <filesystem>
#include <fstream>

#include "platform/change_notice.h"
#include "platform/kind_dialog.h"
#include "platform/settings.h"
#include "window_fixture.h"

namespace orvanel::test {
namespace {

// A kind looked up by a fixed name, for tests that write a table under a name no kind has.
// OpenTable finds the layout from the file's own name unless it is given one, so such tests must
// pass it one of these.
const FileKind& Items() { return *FindFileKind("itemname-e.dat"); }
const FileKind& Words() { return *FindFileKind("obscene-e.dat"); }

class WindowFilesTest : public WindowTest {
 protected:
  // Sends the enter and drop events straight to the window, bypassing the platform's drag and
  // drop. The events only point to mime, so it has to outlive both. A refused enter ends Drop
  // through ASSERT_TRUE, but not the calling test, which goes on and fails at its own checks.
  void Drop(const std::string& path) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    QApplication::processEvents();
  }
};

TEST_F(WindowFilesTest, ADroppedFileOpensAfterTheQuestionAboutUnsavedChanges) {
  OpenTable("obscene-e.dat", {{"1", "one"}});
  Press({Qt::Key_Backspace});
  const std::string dropped =
      folder.Write("itemname-e.dat", WriteRows(Items(), {{"5", "a", "", "", "00000000"}}));

  boxes.answers = {"Отмена"};
  Drop(dropped);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(window.windowTitle().toStdString(), std::string(kProgramTitle) + " obscene-e.dat*");

  boxes.answers = {"Не сохранять"};
  Drop(dropped);
  EXPECT_EQ(boxes.texts.size(), 2u);
  EXPECT_EQ(window.windowTitle().toStdString(), std::string(kProgramTitle) + " itemname-e.dat");
  EXPECT_EQ(Cell(1, 0), "a");
  EXPECT_EQ(window.focusWidget(), window.view());
}

// Waits for the event loop to make done true, for at most five seconds.
bool WaitFor(const std::function<bool()>& done) {
  for (int waited = 0; waited < 5000 && !done(); waited += 10) QTest::qWait(10);
  return done();
}

// Another program (the tool's import, say) replaces the table's file while
// it is edited: a notice offers to read it again, Ctrl+S asks with «Отмена»
// first and leaves the other program's file, and «Перечитать» shows it.
TEST_F(WindowFilesTest, AChangeByAnotherProgramIsShownAndNotOverwrittenUnasked) {
  OpenTable("obscene-e.dat", {{"1", "one"}});
  window.editor().EditCell(1, 0, "mine");
  const std::string path = folder.File("obscene-e.dat");
  const Bytes theirs = WriteRows(Words(), {{"7", "theirs"}});
  folder.Write("scratch", theirs);
  std::filesystem::rename(folder.File("scratch"), path);
  ASSERT_TRUE(WaitFor([&] { return window.changeNotice()->isVisible(); })) << "no notice of the change";
  EXPECT_NE(window.changeNotice()->text()->text().toStdString().find(path), std::string::npos);
  EXPECT_EQ(Cell(1, 0), "mine");

  boxes.answers = {ModalWatcher::kEnter};
  Press({Qt::Key_S, Qt::ControlModifier});
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_NE(boxes.texts[0].find("изменён другой программой"), std::string::npos) << boxes.texts[0];
  EXPECT_EQ(boxes.defaults[0], "Отмена");
  EXPECT_EQ(folder.Read("obscene-e.dat"), theirs);
  EXPECT_EQ(window.windowTitle().toStdString(), std::string(kProgramTitle) + " obscene-e.dat*");

  boxes.answers = {"Не сохранять"};
  window.changeNotice()->reloadButton()->click();
  QApplication::processEvents();
  EXPECT_EQ(RowsOf(window.grid()), (Rows{{"7", "theirs"}}));
  EXPECT_FALSE(window.changeNotice()->isVisible());
  EXPECT_EQ(window.windowTitle().toStdString(), std::string(kProgramTitle) + " obscene-e.dat");
}

// Enter in a question whose Yes would rewrite a file answers No: a renamed
// NPC table read as system messages is not rewritten in their layout, and
// a name that gets ".dat" appended does not replace the file of that name.
TEST_F(WindowFilesTest, AQuestionWhoseYesLosesDataIsAnsweredNoByEnter) {
  const FileKind& npc = *FindFileKind("npcname-e.dat");
  const Rows npcs = {{"1", "a", "FF00FF00", "x"}, {"2", "bb", "FFFFFFFF", ""}, {"3", "c", "FF0000FF", "yy"}};
  boxes.answers = {"systemmsg-e.dat", ""};
  OpenTable("my_npc.dat", npcs, &npc);
  ASSERT_EQ(boxes.texts.size(), 1u) << "no notice that the file did not fit";
  const Bytes read = folder.Read("my_npc.dat");
  window.editor().EditCell(3, 0, "edited");

  boxes.answers = {ModalWatcher::kEnter};
  Press({Qt::Key_S, Qt::ControlModifier});
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_NE(boxes.texts[1].find("Сохранить таблицу так, как она прочитана?"), std::string::npos);
  EXPECT_EQ(boxes.standardDefaults[1], QMessageBox::No);
  EXPECT_EQ(folder.Read("my_npc.dat"), read) << "Enter rewrote the NPC table";

  const Bytes other = WriteRows(Words(), {{"9", "other"}});
  folder.Write("backup.dat", other);
  boxes.answers = {"Не сохранять"};
  OpenTable("obscene-e.dat", {{"1", "one"}});
  window.editor().EditCell(1, 0, "mine");
  boxes.answers = {ModalWatcher::kEnter};
  dialogs.saveAnswers.push_back(folder.File("backup"));
  Press({Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier});
  ASSERT_EQ(boxes.texts.size(), 4u);  // the unsaved question of the Open, then this one
  EXPECT_NE(boxes.texts[3].find("уже существует"), std::string::npos) << boxes.texts[3];
  EXPECT_EQ(boxes.standardDefaults[3], QMessageBox::No);
  EXPECT_EQ(folder.Read("backup.dat"), other);
}

// Enter in the question about unsaved edits saves them into the table's
// own file, as Ctrl+S does, and goes on: no save dialog stands between.
TEST_F(WindowFilesTest, EnterInTheUnsavedQuestionSavesIntoTheTablesFileAndGoesOn) {
  OpenTable("obscene-e.dat", {{"1", "one"}});
  window.editor().EditCell(1, 0, "mine");
  const std::string other =
      folder.Write("itemname-e.dat", WriteRows(Items(), {{"5", "a", "", "", "00000000"}}));
  dialogs.openAnswers.push_back(other);
  boxes.answers = {ModalWatcher::kEnter};
  Press({Qt::Key_O, Qt::ControlModifier});
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"Таблица изменена. Сохранить изменения?"});
  EXPECT_TRUE(dialogs.suggestedNames.empty()) << "the save dialog was shown";
  EXPECT_EQ(SavedRows("obscene-e.dat", Words()), (Rows{{"1", "mine"}}));
  EXPECT_EQ(window.windowTitle().toStdString(), std::string(kProgramTitle) + " itemname-e.dat");

  // The close box and Alt+F4 close the window the same way.
  Activate(&window);
  window.editor().EditCell(1, 0, "b");
  boxes.answers = {ModalWatcher::kEnter};
  window.close();
  QApplication::processEvents();
  EXPECT_TRUE(dialogs.suggestedNames.empty()) << "the save dialog was shown";
  EXPECT_EQ(SavedRows("itemname-e.dat", Items()), (Rows{{"5", "b", "", "", "00000000"}}));
  EXPECT_FALSE(window.isVisible());
}

TEST_F(WindowFilesTest, AFileOfAnUnknownNameIsReadAsTheChosenKindAndSavedSo) {
  const Rows rows = {{"5", "Меч", "", W("Острый"), "00000000"}};
  boxes.answers = {"itemname-e.dat"};
  OpenTable("items_ru.dat", rows, &Items());
  std::vector<std::string> nine;
  for (const FileKind* kind : AllFileKinds()) nine.push_back(kind->fileName);
  EXPECT_EQ(boxes.offeredKinds, nine);
  EXPECT_EQ(boxes.fittingKinds, std::vector<std::string>{"itemname-e.dat"});
  EXPECT_EQ(boxes.preselectedKind, "itemname-e.dat");
  EXPECT_EQ(window.windowTitle().toStdString(), std::string(kProgramTitle) + " items_ru.dat");
  EXPECT_EQ(RowsOf(window.grid()), rows);
  EXPECT_EQ(window.view()->model()->headerData(1, Qt::Horizontal).toString().toStdString(), "Название");

  dialogs.saveAnswers.push_back(folder.File("items_copy"));
  Press({Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier});
  ASSERT_FALSE(dialogs.suggestedNames.empty());
  EXPECT_EQ(dialogs.suggestedNames.back(), "items_ru.dat");
  EXPECT_EQ(folder.Read("items_copy.dat"), folder.Read("items_ru.dat")) << "the item layout, with .dat added";
  EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(WindowFilesTest, DecliningTheKindQuestionRefusesTheFileAndKeepsTheTable) {
  OpenTable("obscene-e.dat", {{"1", "one"}});
  OpenTable("notes.txt", {{"2", "two"}}, &Words());
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_NE(boxes.texts[0].find("skillgrp.dat"), std::string::npos) << boxes.texts[0];
  EXPECT_EQ(window.windowTitle().toStdString(), std::string(kProgramTitle) + " obscene-e.dat");
  EXPECT_EQ(Cell(1, 0), "one");
}

// The kind question warns while the chosen kind is not one that fits.
TEST_F(WindowFilesTest, TheKindQuestionWarnsOfAKindThatDoesNotFit) {
  const std::vector<std::string> names = {"a.dat", "b.dat", "c.dat"};
  // The flags run parallel to names, so only b.dat fits, and the last argument is the row selected
  // at first: row 1, again b.dat.
  KindDialog dialog(QStringLiteral("x.bin"), names, &window, {false, true, false}, 1);
  // A child widget counts as visible only once its window is shown. Without this call the check
  // for a hidden warning would pass whatever the dialog did.
  dialog.show();
  EXPECT_EQ(dialog.ChosenName(), "b.dat");
  EXPECT_FALSE(dialog.warning()->isVisible());
  dialog.list()->setCurrentRow(2);
  EXPECT_TRUE(dialog.warning()->isVisible());
  EXPECT_NE(dialog.warning()->text().toStdString().find("«c.dat»"), std::string::npos);
  dialog.list()->setCurrentRow(1);
  EXPECT_FALSE(dialog.warning()->isVisible());

  // Where nothing fits, every choice is warned of.
  KindDialog none(QStringLiteral("x.bin"), names, &window, {false, false, false}, 0);
  none.show();
  EXPECT_TRUE(none.warning()->isVisible());
  EXPECT_NE(none.warning()->text().toStdString().find("ни на одну"), std::string::npos);
}

// Colours are written as alpha, red, green, blue: FF80FF00 gives the swatch 80, FF, 00. Row 2 of
// the view is the blank row after the two records, and column 3 holds plain text.
TEST_F(WindowFilesTest, ColourCellsShowASwatchOfTheirColour) {
  const Rows rows = {{"1", "000000", "FF80FF00", "a", "none", "00000000", "", ""},
                     {"2", "000000", "80AABBCC", "b", "none", "00000000", "", ""}};
  OpenTable("systemmsg-e.dat", rows);
  window.grid().SetCellText(2, 1, "FF12");  // too short: no swatch, as for an empty cell
  QAbstractItemModel* model = window.view()->model();
  // The colour inside the swatch's frame, or nothing without a swatch.
  auto swatch = [model](int column, int row) -> std::optional<QColor> {
    // The model takes the row first, while this lambda and Case take the column first, as the grid
    // does.
    const QVariant decoration = model->index(row, column).data(Qt::DecorationRole);
    if (!decoration.isValid()) return std::nullopt;
    const QImage image = qvariant_cast<QPixmap>(decoration).toImage();
    // The middle pixel lies clear of the frame.
    return image.pixelColor(image.width() / 2, image.height() / 2);
  };
  struct Case {
    int column, row;
    std::optional<QColor> colour;
  };
  const Case cases[] = {
      {2, 0, QColor(0x80, 0xFF, 0x00)},
      {3, 0, std::nullopt},
      {2, 1, std::nullopt},
      {2, 2, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(swatch(c.column, c.row), c.colour) << c.column << "," << c.row;
  // Lower-case digits count too. QColor's equality includes alpha, so the swatch has to be painted
  // opaque although the cell says 80.
  window.grid().SetCellText(2, 1, "80aabbcc");
  EXPECT_EQ(swatch(2, 1), QColor(0xAA, 0xBB, 0xCC)) << "alpha ignored";
}

// The layouts' widths were meant for a narrower font: at the UI font an
// eight-digit colour with its swatch, an eight-digit id and every title still
// show whole.
TEST_F(WindowFilesTest, ColumnsShowTheirContentAndTitlesAtTheLayoutWidths) {
  QTableView* view = window.view();
  const QFontMetrics metrics(view->font());
  // The space the item delegate leaves on both sides of a cell's text, which the text's own width
  // does not include.
  const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
  struct Case {
    const char* kind;
    Rows rows;
    int column;
    QString widest;
    int decoration;
  };
  const Case cases[] = {
      {"systemmsg-e.dat",
       {{"1", "000000", "FF80FF00", "a", "none", "00000000", "", ""}},
       2,
       QStringLiteral("FF80FF00"),
       12 + 4},
      {"npcname-e.dat", {{"40000000", "a", "00000000", ""}}, 0, QStringLiteral("40000000"), 0},
      {"skillname-e.dat", {{"1", "10", "a", "b"}}, 1, QStringLiteral("10"), 0},
  };
  for (const Case& c : cases) {
    OpenTable(c.kind, c.rows);
    EXPECT_GE(view->columnWidth(c.column), metrics.horizontalAdvance(c.widest) + margins + c.decoration)
        << c.kind;
    // A hidden column has width 0 and would fail the comparison, so it is passed over.
    for (int col = 0; col < view->model()->columnCount(); ++col)
      if (!view->isColumnHidden(col)) {
        EXPECT_GE(view->columnWidth(col), view->horizontalHeader()->sectionSizeHint(col))
            << c.kind << " title of column " << col;
      }
  }
}

TEST_F(WindowFilesTest, ADoubleClickOnAHeaderEdgeFitsTheColumnAndTheWidthIsRemembered) {
  OpenTable("obscene-e.dat", {{"4000000000", "x"}});
  QTableView* view = window.view();
  QHeaderView* header = view->horizontalHeader();
  const int start = view->columnWidth(0);
  const int second = view->columnWidth(1);
  // The last pixel inside column 0, where the header takes the mouse for a resize handle: a column
  // starting at 0 and 100 wide gives x = 99.
  const QPoint edge(header->sectionViewportPosition(0) + header->sectionSize(0) - 1, header->height() / 2);
  QTest::mouseDClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, edge);
  const int fitted = view->columnWidth(0);
  EXPECT_GT(fitted, start);
  EXPECT_GE(fitted, view->fontMetrics().horizontalAdvance(QStringLiteral("4000000000")));

  // The first window is still open here, so the fitted width must have been stored already and not
  // on closing. The second column must come back unchanged.
  Program again(dialogs);
  dialogs.openAnswers.push_back(folder.File("obscene-e.dat"));
  // Triggering the action needs no keyboard focus, whereas Press would send its keys to whichever
  // window holds it.
  again.window.action(kOpenCommand)->trigger();
  EXPECT_EQ(again.window.view()->columnWidth(0), fitted);
  EXPECT_EQ(again.window.view()->columnWidth(1), second);
}

TEST_F(WindowFilesTest, TheWindowSizeAndTheFolderOfTheLastTableAreRemembered) {
  OpenTable("obscene-e.dat", {{"1", "one"}});
  EXPECT_EQ(settings::LastFolder(),
            QFileInfo(QString::fromStdString(folder.File("obscene-e.dat"))).absolutePath());
  window.resize(810, 520);
  // Stops here if the window did not take the size, since the comparison at the end would then
  // mean nothing.
  ASSERT_EQ(window.size(), QSize(810, 520));
  // Unlike the column width, the size is looked at only after the first window has closed.
  window.close();
  ASSERT_TRUE(boxes.texts.empty()) << "nothing changed, nothing asked";
  Program again(dialogs);
  EXPECT_EQ(again.window.size(), QSize(810, 520));
}

}  // namespace
}  // namespace orvanel::test
