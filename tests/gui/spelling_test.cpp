// Spelling in the grid: the misspelt words of the text columns underlined,
// their corrections in the context menu, and hunspell's dictionaries read
// from a folder (a missing one marks nothing).
#include <QImage>
#include <QMenu>
#include <QTimer>
#include <fstream>
#include <set>

#include "platform/cell_delegate.h"
#include "platform/spell_hunspell.h"
#include "platform/spell_underline.h"
#include "window_fixture.h"

namespace orvanel::test {
namespace {

// Knows every word but the ones it is told are wrong, and corrects those.
class FakeChecker final : public SpellChecker {
 public:
  explicit FakeChecker(std::map<std::string, std::vector<std::string>> wrong, std::set<std::string>* asked)
      : wrong_(std::move(wrong)), asked_(asked) {}

  bool Knows(const std::string& word) override {
    asked_->insert(word);
    return wrong_.count(word) == 0;
  }
  std::vector<std::string> Suggest(const std::string& word) override {
    const auto found = wrong_.find(word);
    return found == wrong_.end() ? std::vector<std::string>() : found->second;
  }

 private:
  std::map<std::string, std::vector<std::string>> wrong_;
  std::set<std::string>* asked_;
};

class SpellingTest : public WindowTest {
 protected:
  void Open(const std::string& name, const Rows& rows) {
    OpenTable(name, rows);
    window.SetSpellChecker(std::make_unique<FakeChecker>(
        std::map<std::string, std::vector<std::string>>{
            {"Стражж", {"Страж", "Стража"}}, {"Gaurd", {"Guard"}}, {"Йцук", {}}},
        &asked));
    window.view()->viewport()->repaint();
  }
  // Whether the spelling line's red is in the band under the cell's text,
  // between two x of the cell (from its left edge).
  bool RedUnder(int column, int row, int from, int to) {
    const QImage shot = window.view()->viewport()->grab().toImage();
    const QRect cell = window.view()->visualRect(window.view()->model()->index(row, column));
    for (int x = cell.left() + from; x < cell.left() + to && x <= cell.right(); ++x)
      for (int y = cell.center().y(); y <= cell.bottom(); ++y)
        if (shot.pixelColor(x, y) == SpellingLineColour()) return true;
    return false;
  }
  // The left and right of a word of a cell's text, from the cell's left.
  std::pair<int, int> WordPlace(int column, int row, const QString& word) {
    const QString text = window.view()->model()->index(row, column).data().toString();
    const QFontMetrics metrics(window.view()->font());
    const int left = 4 + metrics.horizontalAdvance(text.left(text.indexOf(word)));
    return {left, left + metrics.horizontalAdvance(word) - 2};
  }
  // The texts of the context menu opened at a word of a cell, after the
  // menu's item named choose (if any) was chosen.
  QStringList ContextMenuAt(int column, int row, const QString& word, const QString& choose = {}) {
    const QRect cell = window.view()->visualRect(window.view()->model()->index(row, column));
    const auto [left, right] = WordPlace(column, row, word);
    QStringList texts;
    QTimer::singleShot(0, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      for (QAction* action : menu->actions())
        if (!action->isSeparator()) texts.push_back(action->text() + (action->isEnabled() ? "" : " (off)"));
      for (QAction* action : menu->actions())
        if (!choose.isEmpty() && action->text() == choose) action->trigger();
      menu->close();
    });
    emit window.view()->customContextMenuRequested(
        QPoint(cell.left() + (left + right) / 2, cell.center().y()));
    QApplication::processEvents();
    return texts;
  }

  std::set<std::string> asked;
};

TEST_F(SpellingTest, UnderlinesTheUnknownWordsOfTheTextColumnsOnly) {
  window.resize(1400, 400);  // every column in sight, whatever the platform's fonts
  Open("npcname-e.dat", {{"1", W("Стражж ворот"), "FF00FF00", "Gaurd"}, {"2", W("Кузнец"), "FF0000FF", ""}});
  const auto [wrongLeft, wrongRight] = WordPlace(1, 0, QString::fromUtf8("Стражж"));
  const auto [rightLeft, rightRight] = WordPlace(1, 0, QString::fromUtf8("ворот"));
  EXPECT_TRUE(RedUnder(1, 0, wrongLeft, wrongRight)) << "the unknown word";
  EXPECT_FALSE(RedUnder(1, 0, rightLeft, rightRight)) << "the known one";
  EXPECT_TRUE(RedUnder(3, 0, 0, 60)) << "an English word in another text column";
  EXPECT_FALSE(RedUnder(1, 1, 0, 100)) << "a cell of known words";
  EXPECT_EQ(asked.count("FF00FF00") + asked.count("FF"), 0u) << "the colour column is no text";

  // A kind's columns that are no texts are never looked at.
  asked.clear();
  Open("actionname-e.dat",
       {{"0000000A", "1", "00000000", "00000000", "0", "", W("Идти"), W("Йцук"), "", "00000004", W("Йцук")}});
  EXPECT_TRUE(asked.count("Идти")) << "the name column is a text";
  EXPECT_FALSE(asked.count("Йцук")) << "the icon and command columns are not";
}

TEST_F(SpellingTest, AWindowToldToUseNoDictionaryMarksNothing) {
  OpenTable("npcname-e.dat", {{"1", W("Стражж ворот"), "FF00FF00", "Gaurd"}});
  window.SetSpellChecker(nullptr);  // after the first paint asked for the dictionaries
  QApplication::processEvents();
  window.view()->viewport()->repaint();
  EXPECT_FALSE(RedUnder(1, 0, 0, 200));
  EXPECT_FALSE(RedUnder(3, 0, 0, 100));
  EXPECT_EQ(ContextMenuAt(1, 0, QString::fromUtf8("Стражж")).front(), QString::fromUtf8("Вырезать"));
}

TEST_F(SpellingTest, TheContextMenuCorrectsTheWordAtThePointer) {
  Open("npcname-e.dat", {{"1", W("Стражж ворот"), "FF00FF00", "Gaurd"}});
  EXPECT_EQ(
      ContextMenuAt(1, 0, QString::fromUtf8("Стражж"), QString::fromUtf8("Стража")).mid(0, 3),
      (QStringList{QString::fromUtf8("Страж"), QString::fromUtf8("Стража"), QString::fromUtf8("Вырезать")}));
  EXPECT_EQ(Cell(1, 0), W("Стража ворот")) << "the word replaced, the rest kept";
  window.editor().Undo();
  EXPECT_EQ(Cell(1, 0), W("Стражж ворот")) << "one step to undo";

  EXPECT_EQ(ContextMenuAt(1, 0, QString::fromUtf8("ворот")).front(), QString::fromUtf8("Страж"))
      << "a click on a known word offers the cell's misspelt one";
  EXPECT_EQ(ContextMenuAt(0, 0, "1").front(), QString::fromUtf8("Вырезать"))
      << "a cell of no text offers none";
  window.editor().EditCell(3, 0, W("Йцук"));
  window.view()->viewport()->repaint();
  EXPECT_EQ(ContextMenuAt(3, 0, QString::fromUtf8("Йцук")).front(),
            QString::fromUtf8("Нет вариантов для «Йцук» (off)"));
}

// hunspell reads a language's dictionary from the first folder that has
// it, and takes each word to the dictionary of its alphabet.
TEST(HunspellTest, ChecksEachWordByTheDictionaryOfItsAlphabet) {
  if (!SpellingBuiltIn()) GTEST_SKIP() << "built without hunspell";
  TempFolder empty;
  EXPECT_EQ(LoadSpellChecker({empty.File("")}), nullptr) << "no dictionary: no checker, no failure";
  EXPECT_EQ(LoadSpellChecker({empty.File("missing")}), nullptr);

  TempFolder folder;
  const auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(folder.File(name), std::ios::binary) << text;
  };
  write("ru_RU.aff", "SET UTF-8\nTRY абвгдежзийклмнопрстуфхцчшщъыьэюя\n");
  write("ru_RU.dic", "2\nстраж\nворота\n");
  write("en_US.aff", "SET UTF-8\nTRY abcdefghijklmnopqrstuvwxyz\n");
  write("en_US.dic", "1\nguard\n");
  const std::unique_ptr<SpellChecker> checker = LoadSpellChecker({empty.File(""), folder.File("")});
  ASSERT_NE(checker, nullptr);
  struct Case {
    const char* word;
    bool known;
  };
  const Case cases[] = {{"страж", true},  {"стражж", false}, {"guard", true}, {"gaurd", false},
                        {"ворота", true}, {"cтраж", false} /* a Latin c among Cyrillic letters */};
  for (const Case& c : cases) EXPECT_EQ(checker->Knows(c.word), c.known) << c.word;
  const std::vector<std::string> suggestions = checker->Suggest("стражж");
  EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), "страж"), suggestions.end());

  // Only the Russian dictionary: English words are not judged.
  TempFolder russian;
  for (const char* name : {"ru_RU.aff", "ru_RU.dic"})
    std::filesystem::copy_file(folder.File(name), russian.File(name));
  const std::unique_ptr<SpellChecker> half = LoadSpellChecker({russian.File("")});
  ASSERT_NE(half, nullptr);
  EXPECT_TRUE(half->Knows("gaurd"));
  EXPECT_FALSE(half->Knows("стражж"));
}

}  // namespace
}  // namespace orvanel::test
