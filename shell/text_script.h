#pragma once
// Which alphabet a text is written in, by its letters: how the compare view
// tells a translation from another version of a table, and how spelling
// picks a dictionary for a word.

#include <string_view>

namespace orvanel {

enum class Script { None, Latin, Cyrillic };

// The alphabet of most of the letters of text (UTF-16); None when it has
// no letter of either, or as many of each.
Script ScriptOf(std::u16string_view text);

// Whether c is a letter of the Cyrillic or the Latin alphabet.
bool IsCyrillicLetter(char16_t c);
bool IsLatinLetter(char16_t c);

}  // namespace orvanel
