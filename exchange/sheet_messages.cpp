#include "sheet_messages.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "shell/table_messages.h"
#include "shell/user_error.h"
#include "tables/ui_text.h"
#include "tables/unicode.h"

namespace orvanel {
namespace {

// The length of the UTF-8 sequence that starts with lead; 1 for a byte that
// starts none.
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

}  // namespace

// The character that keeps utf8 out of cp1251, as "«☃» (U+2603)", found as
// the end of the shortest prefix that does not convert (so that a base
// letter and the mark joined to it are not blamed); a control character is
// named by its number alone.
std::string CharacterCp1251Lacks(std::string_view utf8) {
  std::vector<std::size_t> ends;  // the end of every character
  for (std::size_t i = 0; i < utf8.size();)
    ends.push_back(i = std::min(utf8.size(), i + SequenceLength(static_cast<unsigned char>(utf8[i]))));
  std::size_t low = 0, high = ends.size();  // the prefix of ends[high - 1] fails
  while (high - low > 1) {
    const std::size_t middle = low + (high - low) / 2;
    if (Utf8ToCp1251(utf8.substr(0, ends[middle - 1])))
      low = middle;
    else
      high = middle;
  }
  const std::size_t begin = high >= 2 ? ends[high - 2] : 0;
  const std::string_view character = utf8.substr(begin, ends.empty() ? 0 : ends[high - 1] - begin);
  // A lone surrogate (WTF-8) decodes to its own value.
  const std::u16string units = Wtf8ToUtf16(character);
  char32_t code = units.empty() ? 0xFFFD : units[0];
  if (units.size() == 2 && units[0] >= 0xD800 && units[0] <= 0xDBFF)
    code = 0x10000 + ((static_cast<char32_t>(units[0]) - 0xD800) << 10) + (units[1] - 0xDC00);
  if (code == 0xFFFD && character != "\xEF\xBF\xBD") return Tr("— байты не в кодировке UTF-8");
  char number[16];
  std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(code));
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  if (code < 0x20 || (code >= 0x7F && code < 0xA0) || surrogate) return std::string(number);
  return Tr("«{0}» ({1})", character, number);
}

std::string Cp1251LacksMessage(const std::string& row, const std::string& column, std::string_view utf8) {
  return Tr("{0}: текст содержит символ {1}, которого нет в кодировке cp1251.", CellPlace(row, column),
            CharacterCp1251Lacks(utf8));
}

std::string Cp1251LacksMessage(int sheetRow, const std::string& column, std::string_view utf8) {
  return Cp1251LacksMessage(Tr("Строка {0}", sheetRow), column, utf8);
}

std::string CellCannotHoldMessage(TextEncoding encoding, const std::string& row, const std::string& column,
                                  std::string_view utf8) {
  if (encoding == TextEncoding::Cp1251) return Cp1251LacksMessage(row, column, utf8);
  return Tr("{0}: в тексте нулевой знак или байты не в кодировке UTF-8; ячейка не может их хранить.",
            CellPlace(row, column));
}

std::string LoneSurrogateMessage(const std::string& place, std::string_view wtf8) {
  const std::size_t at = FindLoneSurrogate(wtf8);
  const std::string code =
      at == std::string_view::npos ? std::string() : CharacterCp1251Lacks(wtf8.substr(at, 3));
  return Tr(
      "{0}: в тексте непарный суррогат UTF-16 {1}, который этот формат не может хранить; такой текст "
      "сохраняет книга .xls.",
      place, code);
}

std::string DescribeSheetCellError(const FileKind& kind, const CellError& error, int firstSheetRow) {
  return DescribeCell(kind, error, firstSheetRow) + " " + Tr("Файл не записан.");
}

}  // namespace orvanel
