#pragma once
// Spelling of the grid's texts: the words a text is checked by, the
// dictionaries behind an interface (hunspell in the editor, a fake in
// tests) and their answers remembered per word, since the grid asks again
// for every cell it paints.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orvanel {

// A word of a text, in UTF-16 code units.
struct WordSpan {
  std::size_t start = 0;
  std::size_t length = 0;
  bool operator==(const WordSpan& other) const { return start == other.start && length == other.length; }
};

// The words of text spelling looks at: runs of letters (an apostrophe or a
// hyphen between letters keeps a word whole), leaving out what is no
// word of a language: the tokens of the game's texts ($s1, %d, {0}, \n),
// tags (<font color="...">), words joined to digits, abbreviations in
// capitals and single letters.
std::vector<WordSpan> SpellWords(std::u16string_view text);

class SpellChecker {
 public:
  virtual ~SpellChecker() = default;
  // Whether the dictionary of the word's alphabet knows word (UTF-8); true
  // when there is no dictionary for it: nothing is marked then.
  virtual bool Knows(const std::string& word) = 0;
  // The dictionary's corrections of word, best first (UTF-8).
  virtual std::vector<std::string> Suggest(const std::string& word) = 0;
};

// The checker's answers remembered per word.
class SpellingCache {
 public:
  explicit SpellingCache(SpellChecker& checker) : checker_(checker) {}

  bool Knows(std::u16string_view word);
  // The words of text the dictionaries do not know.
  std::vector<WordSpan> Misspelt(std::u16string_view text);
  std::vector<std::string> Suggest(std::u16string_view word) const;

 private:
  SpellChecker& checker_;
  std::unordered_map<std::u16string, bool> known_;
};

}  // namespace orvanel
