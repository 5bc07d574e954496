#include "text_script.h"

namespace orvanel {

bool IsCyrillicLetter(char16_t c) { return c >= 0x0400 && c <= 0x052F; }

bool IsLatinLetter(char16_t c) {
  // ASCII letters and the letters of Latin-1 and Latin Extended-A, without
  // the multiplication and division signs.
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
         (c >= 0x00C0 && c <= 0x017F && c != 0x00D7 && c != 0x00F7);
}

Script ScriptOf(std::u16string_view text) {
  int latin = 0;
  int cyrillic = 0;
  for (char16_t c : text) {
    if (IsCyrillicLetter(c)) ++cyrillic;
    if (IsLatinLetter(c)) ++latin;
  }
  if (latin > cyrillic) return Script::Latin;
  if (cyrillic > latin) return Script::Cyrillic;
  return Script::None;
}

}  // namespace orvanel
