#include "spell_checker.h"

#include <algorithm>

#include "tables/unicode.h"
#include "text_script.h"

namespace orvanel {
namespace {

bool IsLetter(char16_t c) { return IsLatinLetter(c) || IsCyrillicLetter(c); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsJoiner(char16_t c) { return c == u'\'' || c == u'-' || c == u'\u2019'; }
bool IsAsciiAlnum(char16_t c) { return IsDigit(c) || (c < 0x80 && IsLatinLetter(c)); }

// The end of a token or tag that starts at i, or i when none does.
std::size_t PastToken(std::u16string_view text, std::size_t i) {
  const char16_t c = text[i];
  std::size_t end = i + 1;
  if (c == u'$' || c == u'%') {
    while (end < text.size() && IsAsciiAlnum(text[end])) ++end;
    return end;
  }
  if (c == u'\\') return std::min(end + 1, text.size());
  const char16_t close = c == u'{' ? u'}' : c == u'<' ? u'>' : 0;
  if (close == 0) return i;
  // A tag starts with its name or a slash; "a < b" is no tag.
  if (c == u'<' && (end == text.size() || !(IsAsciiAlnum(text[end]) || text[end] == u'/'))) return i;
  const std::size_t found = text.find(close, end);
  return found == std::u16string_view::npos ? i : found + 1;
}

// The end of the word that starts at i: letters, with single joiners
// between them.
std::size_t WordEnd(std::u16string_view text, std::size_t i) {
  std::size_t end = i;
  while (end < text.size()) {
    if (IsLetter(text[end]))
      ++end;
    else if (IsJoiner(text[end]) && end + 1 < text.size() && IsLetter(text[end + 1]))
      end += 2;
    else
      break;
  }
  return end;
}

bool AllCapitals(std::u16string_view word) {
  for (char16_t c : word) {
    if (!IsLetter(c)) continue;
    // Lower-case letters of the alphabets the dictionaries are for.
    if ((c >= u'a' && c <= u'z') || (c >= 0x00DF && c <= 0x00FF) || (c >= 0x0430 && c <= 0x045F))
      return false;
  }
  return true;
}

bool TakesPart(std::u16string_view text, WordSpan word) {
  if (word.length < 2) return false;
  const bool digitBefore = word.start > 0 && IsDigit(text[word.start - 1]);
  const std::size_t end = word.start + word.length;
  const bool digitAfter = end < text.size() && IsDigit(text[end]);
  return !digitBefore && !digitAfter && !AllCapitals(text.substr(word.start, word.length));
}

}  // namespace

std::vector<WordSpan> SpellWords(std::u16string_view text) {
  std::vector<WordSpan> words;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t token = PastToken(text, i);
    if (token != i) {
      i = token;
    } else if (IsLetter(text[i])) {
      const std::size_t end = WordEnd(text, i);
      const WordSpan word{i, end - i};
      if (TakesPart(text, word)) words.push_back(word);
      i = end;
    } else {
      ++i;
    }
  }
  return words;
}

bool SpellingCache::Knows(std::u16string_view word) {
  std::u16string key(word);
  const auto found = known_.find(key);
  if (found != known_.end()) return found->second;
  const bool known = checker_.Knows(Utf16ToUtf8(word));
  known_.emplace(std::move(key), known);
  return known;
}

std::vector<WordSpan> SpellingCache::Misspelt(std::u16string_view text) {
  std::vector<WordSpan> misspelt;
  for (const WordSpan& word : SpellWords(text))
    if (!Knows(text.substr(word.start, word.length))) misspelt.push_back(word);
  return misspelt;
}

std::vector<std::string> SpellingCache::Suggest(std::u16string_view word) const {
  return checker_.Suggest(Utf16ToUtf8(word));
}

}  // namespace orvanel
