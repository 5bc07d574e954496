// The editor on a table whose UTF-16 texts hold what code page 1251 lacks:
// shown as they are, typed, found, replaced, filtered, copied and pasted,
// and saved back byte for byte; a cp1251 column takes none of it.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/filter_bar.h"
#include "platform/find_replace_window.h"
#include "window_fixture.h"

namespace orvanel::test {
namespace {

// Names beyond cp1251: letters it lacks, и with a combining breve (kept
// apart), a lone surrogate; and a cp1251 description.
Rows ItemRows() {
  return {{"1", "Épée de Łódź", "и\xCC\x86", W("Меч"), "00000000"},
          {"2", "Щит", "a\xED\xB0\x80", "", "00000000"}};
}

class Utf16CellsTest : public WindowTest {
 protected:
  void SetUp() override { OpenTable("itemname-e.dat", ItemRows()); }
  // The in-place editor opened on a cell of the view.
  QLineEdit* StartEditing(int column, int row) {
    const QModelIndex cell = window.view()->model()->index(row, column);
    window.view()->setCurrentIndex(cell);
    window.view()->edit(cell);
    return window.view()->viewport()->findChild<QLineEdit*>();
  }
  QString ShownText(int column, int row) const {
    return window.view()->model()->index(row, column).data().toString();
  }
};

TEST_F(Utf16CellsTest, TextsAreShownWholeAndAnEditLeftAsItIsSavesTheSameBytes) {
  EXPECT_EQ(ShownText(1, 0), QStringLiteral("Épée de Łódź"));
  EXPECT_EQ(ShownText(2, 0), QString::fromUtf16(u"\u0438\u0306")) << "the mark stays apart";
  EXPECT_EQ(ShownText(3, 0), QStringLiteral("Меч"));
  const QString lone = ShownText(2, 1);
  ASSERT_EQ(lone.size(), 2);
  EXPECT_EQ(lone[1].unicode(), 0xDC00);

  // Opened and closed by Enter, the lone surrogate's cell keeps it.
  QLineEdit* box = StartEditing(2, 1);
  ASSERT_NE(box, nullptr);
  Press({Qt::Key_Return});
  dialogs.saveAnswers.push_back(folder.File("copy.dat"));
  window.action(kSaveCommand)->trigger();
  EXPECT_EQ(folder.Read("copy.dat"), folder.Read("itemname-e.dat"));
  EXPECT_TRUE(boxes.texts.empty());
}

// «é» goes into a UTF-16 column, the item's name, and is written as its one
// code unit; a cp1251 column, the item's description, refuses it (an NPC's
// name too: main_window_test).
TEST_F(Utf16CellsTest, ACharacterCp1251LacksIsTypedIntoAUtf16ColumnOnly) {
  struct Case {
    const char* what;
    int column;
    std::string after;
  };
  const Case cases[] = {
      {"the item's name (UTF-16)", 1, "é"},
      {"the item's description (cp1251)", 3, W("Меч")},
  };
  for (const Case& c : cases) {
    QLineEdit* box = StartEditing(c.column, 0);
    ASSERT_NE(box, nullptr) << c.what;
    Type(QStringLiteral("é"));  // over the whole text, which the editor selects
    Press({Qt::Key_Return});
    EXPECT_EQ(Cell(c.column, 0), c.after) << c.what;
  }
  dialogs.saveAnswers.push_back(folder.File("typed.dat"));
  window.action(kSaveCommand)->trigger();
  Rows expected = ItemRows();
  expected[0][1] = "é";
  EXPECT_EQ(SavedRows("typed.dat", *FindFileKind("itemname-e.dat")), expected);
  EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(Utf16CellsTest, FindReplaceAndTheFilterMatchLettersCp1251Lacks) {
  FindReplaceWindow* find = window.findReplaceWindow();
  Press({Qt::Key_H, Qt::ControlModifier});
  find->findBox()->setText(QStringLiteral("ÉPÉE DE ŁÓDŹ"));
  find->findAllButton()->click();
  EXPECT_EQ(find->status()->text().toStdString(), "Найдено ячеек: 1") << "letter case is ignored";
  EXPECT_EQ(Current(), (CellPos{1, 0}));

  // A replacement cp1251 lacks goes into UTF-16 cells, never a cp1251 one.
  find->findBox()->setText(QStringLiteral("Меч"));
  find->replaceBox()->setText(QStringLiteral("Épée"));
  find->replaceAllButton()->click();
  EXPECT_EQ(find->status()->text().toStdString(), "В замене есть символ, которого нет в кодировке cp1251");
  EXPECT_EQ(Cell(3, 0), W("Меч"));
  find->findBox()->setText(QStringLiteral("щит"));
  find->replaceAllButton()->click();
  EXPECT_EQ(find->status()->text().toStdString(), "Заменено: 1");
  EXPECT_EQ(Cell(1, 1), "Épée");
  Press({Qt::Key_Escape});

  Activate(&window);
  Press({Qt::Key_L, Qt::ControlModifier});
  Type(QStringLiteral("łódź"));
  QAbstractItemModel* shown = window.view()->model();
  ASSERT_EQ(shown->rowCount(), 2) << "the matching row and the blank last row";
  EXPECT_EQ(shown->index(0, 0).data().toString().toStdString(), "1");
  EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(Utf16CellsTest, ThePasteOfLettersCp1251LacksGoesIntoUtf16ColumnsOnly) {
  SetCurrent(1, 0);
  Press({Qt::Key_C, Qt::ControlModifier});
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Épée de Łódź\r\n"));

  SetCurrent(1, 1);
  Press({Qt::Key_V, Qt::ControlModifier});
  EXPECT_EQ(Cell(1, 1), "Épée de Łódź");
  EXPECT_TRUE(boxes.texts.empty());

  SetCurrent(3, 1);
  Press({Qt::Key_V, Qt::ControlModifier});
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_NE(boxes.texts[0].find("cp1251"), std::string::npos) << boxes.texts[0];
  EXPECT_EQ(Cell(3, 1), "");
}

}  // namespace
}  // namespace orvanel::test
