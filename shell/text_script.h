#pragma once
// Which alphabet a text is written in, by its letters: how the compare view
// tells a translation from another version of a table, and how spelling
// picks a dictionary for a word.

#include <string_view>

namespace orvanel {

enum class Script { None, Latin, Cyrillic };

// Whether c is a letter of the Cyrillic or the Latin alphabet.
bool IsCyrillicLetter(char16_t c);
bool IsLatinLetter(char16_t c);

// The letters of each alphabet in the texts added (UTF-16).
struct LetterCount {
  int latin = 0;
  int cyrillic = 0;

  void Add(std::u16string_view text);
  // The alphabet of most of the letters; None when there is no letter of
  // either, or as many of each.
  Script Major() const;
};

// The alphabet of most of the letters of text.
Script ScriptOf(std::u16string_view text);

}  // namespace orvanel
