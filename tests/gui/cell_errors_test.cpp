// A cell that cannot be saved is marked as soon as it is typed, with the
// reason in its tool tip and the status bar; a refused save names every bad
// cell and selects the first.
#include <QLabel>

#include "window_fixture.h"

namespace orvanel::test {
namespace {

// These tests type bad values into an open NPC name table, or bring them in from a CSV sheet, and
// check how the window reports them. Each one opens the three good rows built here. One follows a
// single cell through its background, tool tip and status text as it goes bad and is mended. The
// others make several cells bad, then read the one message box and check that the table or the
// file still holds the original rows.
Rows NpcRows() {
  return {{"1", "a", "FF000000", ""}, {"2", "b", "FF000000", ""}, {"3", "c", "FF000000", ""}};
}

class CellErrorsTest : public WindowTest {
 protected:
  // Takes column before row, as CellPos does, while the Qt model's index() wants the row first, so
  // the two are swapped here.
  QVariant Shown(int column, int row, int role) const {
    return window.view()->model()->index(row, column).data(role);
  }
  // Return moves the current cell one row down, so the cell is made current again before the
  // status bar is read for it.
  void TypeInto(int column, int row, const QString& text) {
    SetCurrent(column, row);
    Type(text);
    Press({Qt::Key_Return});
    SetCurrent(column, row);
  }
};

TEST_F(CellErrorsTest, ABadColourIsMarkedAsItIsTypedAndUnmarkedWhenMended) {
  OpenTable("npcname-e.dat", NpcRows());
  TypeInto(2, 1, QStringLiteral("#00FF00"));
  EXPECT_TRUE(Shown(2, 1, Qt::BackgroundRole).isValid());
  EXPECT_NE(Shown(2, 1, Qt::ToolTipRole).toString().toStdString().find("8 шестнадцатеричных цифр"),
            std::string::npos);
  EXPECT_NE(window.statusText()->text().toStdString().find("не сохранится"), std::string::npos)
      << window.statusText()->text().toStdString();
  EXPECT_FALSE(Shown(2, 0, Qt::BackgroundRole).isValid()) << "a good cell is not marked";

  TypeInto(2, 1, QStringLiteral("FF00FF00"));
  EXPECT_FALSE(Shown(2, 1, Qt::BackgroundRole).isValid());
  // Two digits are too few, so the cell is bad again until one undo brings back FF00FF00.
  TypeInto(2, 1, QStringLiteral("12"));
  Press({Qt::Key_Z, Qt::ControlModifier});
  EXPECT_FALSE(Shown(2, 1, Qt::BackgroundRole).isValid()) << "undo mends it";
}

TEST_F(CellErrorsTest, ASaveNamesEveryBadCellAndSelectsTheFirst) {
  OpenTable("npcname-e.dat", NpcRows());
  // The bad cells are made from the bottom row up, so the expected top-down order cannot come from
  // the order of entry.
  window.grid().SetCellText(2, 2, "12");
  window.grid().SetCellText(0, 1, "x");
  window.grid().SetCellText(2, 0, "#00FF00");
  Press({Qt::Key_S, Qt::ControlModifier});
  ASSERT_EQ(boxes.texts.size(), 1u);
  const std::string& text = boxes.texts[0];
  // Each search starts at the previous hit, which checks the order of the lines too. After a miss
  // the position is npos, so the later searches fail as well.
  std::size_t at = 0;
  for (const char* line : {"Строка 1, столбец «Цвет»: «#00FF00»", "Строка 2, столбец «Id»: «x»",
                           "Строка 3, столбец «Цвет»: «12»", "Файл не записан."}) {
    at = text.find(line, at);
    EXPECT_NE(at, std::string::npos) << line << " in " << text;
  }
  EXPECT_EQ(Current(), (CellPos{2, 0}));
  EXPECT_EQ(SavedRows("npcname-e.dat", *FindFileKind("npcname-e.dat")), NpcRows()) << "the file is untouched";
}

TEST_F(CellErrorsTest, AnImportNamesEveryBadCellOfTheSheet) {
  OpenTable("npcname-e.dat", NpcRows());
  // Row 1 is good and rows 2 to 4 each have one bad cell. The import is refused whole, so not even
  // the sheet's fourth record is added to the three.
  dialogs.openAnswers.push_back(
      folder.Write("npc.csv", T("1;a;FF000000;\nx;b;FF000000;\n3;c;12;\n4;d;ZZ;\n")));
  window.action(kImportCommand)->trigger();
  ASSERT_EQ(boxes.texts.size(), 1u);
  const std::string& text = boxes.texts[0];
  std::size_t at = 0;
  for (const char* line : {"Строка 2, столбец «Id»: «x»", "Строка 3, столбец «Цвет»: «12»",
                           "Строка 4, столбец «Цвет»: «ZZ»", "Таблица не изменена."}) {
    at = text.find(line, at);
    EXPECT_NE(at, std::string::npos) << line << " in " << text;
  }
  EXPECT_EQ(RowsOf(window.grid()), NpcRows());
}

}  // namespace
}  // namespace orvanel::test
