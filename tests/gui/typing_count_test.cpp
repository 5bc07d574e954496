// The count of characters in the status bar while a cell is typed in: the
// field's limit beside it where the field has one, red past it, gone when
// the editor closes.
#include <QLabel>

#include "window_fixture.h"

namespace orvanel::test {
namespace {

class TypingCountTest : public WindowTest {
 protected:
  void SetUp() override { OpenTable("npcname-e.dat", {{"7", W("Страж"), "00000000", ""}}); }
  QLabel& Count() { return *window.typingCount(); }
};

TEST_F(TypingCountTest, ShowsTheCharactersAndTheLimitOfTheCellBeingTyped) {
  EXPECT_FALSE(Count().isVisible()) << "no count before an edit";
  struct Case {
    int column;
    QString typed;
    QString shown;
  };
  const Case cases[] = {
      {1, QString(), "Знаков: 5 из 254"},  // opened: the cell's own text
      {1, "!", "Знаков: 1 из 254"},        // typing replaces the selected text
      {3, QString(), "Знаков: 0 из 254"},  // an empty cell
      {0, "12", "Знаков: 2"},              // a number field has no limit of characters
  };
  for (const Case& c : cases) {
    SetCurrent(c.column, 0);
    Press({Qt::Key_F2});
    ASSERT_NE(CellEditor(), nullptr) << c.column;
    CellEditor()->selectAll();
    if (!c.typed.isEmpty()) Type(c.typed);
    EXPECT_TRUE(Count().isVisible()) << c.column;
    EXPECT_EQ(Count().text(), c.shown) << c.column;
    Press({Qt::Key_Escape});
    EXPECT_FALSE(Count().isVisible()) << "the count goes with the editor, column " << c.column;
  }
}

TEST_F(TypingCountTest, ATextPastTheLimitTurnsTheCountRed) {
  SetCurrent(1, 0);
  Press({Qt::Key_F2});
  ASSERT_NE(CellEditor(), nullptr);
  CellEditor()->setText(QString(254, QChar('a')));
  EXPECT_EQ(Count().text(), "Знаков: 254 из 254");
  EXPECT_TRUE(Count().styleSheet().isEmpty()) << "a text that fits is told plainly";
  CellEditor()->setText(QString(255, QChar('a')));
  EXPECT_EQ(Count().text(), "Знаков: 255 из 254");
  EXPECT_TRUE(Count().styleSheet().contains("color")) << Count().styleSheet().toStdString();
  Press({Qt::Key_Return});
  EXPECT_FALSE(Count().isVisible());
}

}  // namespace
}  // namespace orvanel::test
