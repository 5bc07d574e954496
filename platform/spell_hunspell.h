#pragma once
// hunspell's dictionaries behind SpellChecker: the Russian one for words in
// Cyrillic letters, the English one for words in Latin letters. A build
// without hunspell (CMake says so) has no checker, and the grid marks
// nothing.

#include <memory>
#include <string>
#include <vector>

#include "shell/spell_checker.h"

namespace orvanel {

// Whether this build has hunspell.
bool SpellingBuiltIn();

// The folders searched for ru_RU and en_US (.aff and .dic): "dictionaries"
// beside the program, then the system's.
std::vector<std::string> DictionaryFolders();

// A checker over the dictionaries found in the first folder that holds
// each; null when none is found or the build has no hunspell.
std::unique_ptr<SpellChecker> LoadSpellChecker(const std::vector<std::string>& folders);

// The dictionaries of DictionaryFolders(), loaded on the first call and
// shared by every window of the process after it (for the GUI thread
// only, as hunspell is); null when there are none.
std::unique_ptr<SpellChecker> SharedSpellChecker();

}  // namespace orvanel
