// The translators' items of the main window: a table compared with another
// on screen, stepped through with F7, and a PO translation taken in as one
// step to undo.
#include <QLabel>

#include "platform/compare_view.h"
#include "window_fixture.h"

namespace orvanel::test {
namespace {

class TranslationWindowTest : public WindowTest {
 protected:
  const FileKind& Npcs() const { return *FindFileKind("npcname-e.dat"); }
  std::string Status() const { return window.statusText()->text().toStdString(); }
};

TEST_F(TranslationWindowTest, ACompareShowsTheMarksStepsWithF7AndEnds) {
  // Records are paired by their number. Record 1 is the same in both files, 2 differs in its name,
  // 4 is only in the open table and so counts as added, and 3 is only in the other file and so
  // counts as removed.
  OpenTable(
      "npcname-e.dat",
      {{"1", "Guard", "00000000", ""}, {"2", W("Страж"), "00000000", ""}, {"4", "Baker", "00000000", ""}});
  const std::string other = folder.Write("other.dat", WriteRows(Npcs(), {{"1", "Guard", "00000000", ""},
                                                                         {"2", "Guard II", "00000000", ""},
                                                                         {"3", "Smith", "00000000", ""}}));
  for (int id : kComparisonCommands) EXPECT_FALSE(window.action(id)->isEnabled()) << id;
  // The answer is queued before the command is triggered, since the command asks for the file
  // while it runs.
  dialogs.openAnswers.push_back(other);
  window.action(kCompareCommand)->trigger();
  Activate(&window);

  CompareView* compare = window.compareView();
  ASSERT_TRUE(compare->Comparing());
  EXPECT_TRUE(compare->isVisible());
  EXPECT_FALSE(window.view()->isVisible());
  for (int id : kComparisonCommands) EXPECT_TRUE(window.action(id)->isEnabled()) << id;
  QAbstractItemModel* shown = compare->model();
  // Both files are merged in order of number, so rows 0 to 3 are records 1, 2, 3 and 4. The
  // removed record 3 gets a row of its own, with the other file's text.
  ASSERT_EQ(shown->rowCount(), 4);
  EXPECT_EQ(shown->data(shown->index(1, 1), Qt::BackgroundRole), QVariant(ChangedCellColour()));
  EXPECT_EQ(shown->data(shown->index(2, 1), Qt::DisplayRole).toString(), "Smith");
  EXPECT_EQ(shown->data(shown->index(2, 1), Qt::ForegroundRole), QVariant(RemovedTextColour()));
  EXPECT_EQ(shown->data(shown->index(3, 1), Qt::BackgroundRole), QVariant(AddedRowColour()));
  // The first difference is current from the start, and the status line counts.
  EXPECT_EQ(compare->currentIndex().row(), 1);
  EXPECT_EQ(Status(), "Сравнение с «other.dat»: добавлено 1, удалено 1, изменено 1 (различие 1 из 3)");

  EXPECT_EQ(QApplication::focusWidget(), compare) << "the keys go to the grid shown";
  Press({Qt::Key_F7});
  EXPECT_EQ(compare->currentIndex().row(), 2);
  Press({Qt::Key_F7});
  EXPECT_EQ(compare->currentIndex().row(), 3);
  EXPECT_EQ(Status(), "Сравнение с «other.dat»: добавлено 1, удалено 1, изменено 1 (различие 3 из 3)");
  // Two steps back from the third difference lead over row 2 to row 1, the first one.
  Press({Qt::Key_F7, Qt::ShiftModifier});
  Press({Qt::Key_F7, Qt::ShiftModifier});
  EXPECT_EQ(compare->currentIndex().row(), 1);

  window.action(kEndCompareCommand)->trigger();
  QApplication::processEvents();
  EXPECT_FALSE(compare->Comparing());
  EXPECT_TRUE(window.view()->isVisible());
  // Record 2 is at row 1 in both views, as no removed record comes before it.
  EXPECT_EQ(Current().row, 1) << "the row looked at last stays current";
  // rfind from position 0 tests only how the line begins; what follows the count is left open.
  EXPECT_EQ(Status().rfind("Строк: 3", 0), 0u) << Status();
  for (int id : kComparisonCommands) EXPECT_FALSE(window.action(id)->isEnabled()) << id;
  // gtest evaluates the streamed message only when the check fails, so front() is never called on
  // an empty list.
  EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
}

TEST_F(TranslationWindowTest, OpeningAnotherTableEndsTheComparison) {
  OpenTable("npcname-e.dat", {{"1", "Guard", "00000000", ""}});
  dialogs.openAnswers.push_back(
      folder.Write("other.dat", WriteRows(Npcs(), {{"2", "Elder", "00000000", ""}})));
  window.action(kCompareCommand)->trigger();
  // The progress window took the activation while the other file was read.
  Activate(&window);
  // Without a running comparison the checks after OpenTable would pass without showing that
  // anything ended.
  ASSERT_TRUE(window.compareView()->Comparing());
  OpenTable("obscene-e.dat", {{"1", "word"}});
  EXPECT_EQ(window.editor().CurrentFileName(), "obscene-e.dat");
  EXPECT_FALSE(window.compareView()->Comparing());
  EXPECT_TRUE(window.view()->isVisible());
}

TEST_F(TranslationWindowTest, AnImportedTranslationIsOneStepToUndo) {
  OpenTable("npcname-e.dat", {{"1", "Guard", "00000000", "Keeper"}, {"2", "Elder", "00000000", ""}});
  dialogs.openAnswers.push_back(
      folder.Write("ru.po", T("msgctxt \"1|name\"\nmsgid \"Guard\"\nmsgstr \"Страж\"\n\n"
                              "msgctxt \"1|Ник\"\nmsgid \"Keeper\"\nmsgstr \"Хранитель\"\n\n"
                              "#, fuzzy\nmsgctxt \"2|Название\"\nmsgid \"Elder\"\nmsgstr \"Старец\"\n")));
  window.action(kImportTranslationCommand)->trigger();
  QApplication::processEvents();
  EXPECT_EQ(Cell(1, 0), W("Страж"));
  EXPECT_EQ(Cell(3, 0), W("Хранитель"));
  EXPECT_EQ(Cell(1, 1), "Elder");
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(
      boxes.texts[0],
      "Перевод «ru.po»: переведено 2, неточных (fuzzy) 1, устарело 0, нет в таблице 0, без перевода 0.");
  EXPECT_NE(window.windowTitle().toStdString().find('*'), std::string::npos);
  window.editor().Undo();
  EXPECT_EQ(Cell(1, 0), "Guard");
  EXPECT_EQ(Cell(3, 0), "Keeper");
  EXPECT_FALSE(window.editor().CanUndo());
}

TEST_F(TranslationWindowTest, TheTextsGoOutToATemplate) {
  OpenTable("npcname-e.dat", {{"1", "Guard", "00000000", ""}});
  const std::string pot = folder.File("npcname-e.pot");
  dialogs.saveAnswers.push_back(pot);
  window.action(kExportTranslationCommand)->trigger();
  const Bytes bytes = folder.Read("npcname-e.pot");
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find("msgctxt \"1|name\"\nmsgid \"Guard\"\nmsgstr \"\""), std::string::npos) << text;
  EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
}

}  // namespace
}  // namespace orvanel::test
