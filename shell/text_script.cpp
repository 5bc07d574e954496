#include "text_script.h"

namespace orvanel {

bool IsCyrillicLetter(char16_t c) { return c >= 0x0400 && c <= 0x052F; }

bool IsLatinLetter(char16_t c) {
  // ASCII letters and the letters of Latin-1 and Latin Extended-A, without
  // the multiplication and division signs.
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
         (c >= 0x00C0 && c <= 0x017F && c != 0x00D7 && c != 0x00F7);
}

void LetterCount::Add(std::u16string_view text) {
  for (char16_t c : text) {
    if (IsCyrillicLetter(c)) ++cyrillic;
    if (IsLatinLetter(c)) ++latin;
  }
}

Script LetterCount::Major() const {
  if (latin > cyrillic) return Script::Latin;
  if (cyrillic > latin) return Script::Cyrillic;
  return Script::None;
}

Script ScriptOf(std::u16string_view text) {
  LetterCount count;
  count.Add(text);
  return count.Major();
}

}  // namespace orvanel
