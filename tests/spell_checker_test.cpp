#include "shell/spell_checker.h"

#include <gtest/gtest.h>

#include <set>

#include "tables/unicode.h"

namespace orvanel::test {
namespace {

std::vector<std::string> WordsOf(const char* utf8) {
  const std::u16string text = Utf8ToUtf16(utf8);
  std::vector<std::string> words;
  for (const WordSpan& word : SpellWords(text))
    words.push_back(Utf16ToUtf8(text.substr(word.start, word.length)));
  return words;
}

TEST(SpellWordsTest, TakesTheWordsOfALanguageAndLeavesTokensAndTagsOut) {
  struct Case {
    const char* text;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"Страж ворот", {"Страж", "ворот"}},
      {"$s1 наносит урон $s2.", {"наносит", "урон"}},
      {"%d монет, {0} опыта", {"монет", "опыта"}},
      {"<font color=\"red\">Огонь</font> горит", {"Огонь", "горит"}},
      {"Первая\\nвторая", {"Первая", "вторая"}},  // a literal \n between them
      {"don't stop", {"don't", "stop"}},
      {"северо-запад - там", {"северо-запад", "там"}},
      {"HP и МП: x2, Зелье3", {}},  // capitals, single letters, words joined to digits
      {"Ёжик и ёлка", {"Ёжик", "ёлка"}},
      {"Сrаж", {"Сrаж"}},  // Latin letters among Cyrillic ones stay in the word, to be marked
      {"", {}},
      {"<unclosed tag", {"unclosed", "tag"}},
      {"сила < ловкость > ум", {"сила", "ловкость", "ум"}},  // comparisons are no tags
  };
  for (const Case& c : cases) EXPECT_EQ(WordsOf(c.text), c.words) << c.text;
}

// Knows the words it was given; counts how often it was asked.
class CountingChecker final : public SpellChecker {
 public:
  std::set<std::string> known;
  int asked = 0;

  bool Knows(const std::string& word) override {
    ++asked;
    return known.count(word) > 0;
  }
  std::vector<std::string> Suggest(const std::string&) override { return {}; }
};

TEST(SpellingCacheTest, AsksTheDictionaryOncePerWord) {
  CountingChecker checker;
  checker.known = {"ворот"};
  SpellingCache cache(checker);
  const std::u16string text = Utf8ToUtf16("Стражж ворот ворот");
  for (int paint = 0; paint < 3; ++paint) {
    const std::vector<WordSpan> misspelt = cache.Misspelt(text);
    ASSERT_EQ(misspelt.size(), 1u);
    EXPECT_EQ(misspelt[0], (WordSpan{0, 6}));
  }
  EXPECT_EQ(checker.asked, 2) << "each word once, however often the cell is painted";
}

}  // namespace
}  // namespace orvanel::test
