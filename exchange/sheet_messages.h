#pragma once
// The messages that refuse a sheet's cell, naming its sheet row and column.

#include <string>
#include <string_view>

#include "tables/cell_forms.h"
#include "tables/file_kind.h"

namespace orvanel {

// The character that keeps utf8 out of cp1251, as "«☃» (U+2603)"; a
// control character by its number alone.
std::string CharacterCp1251Lacks(std::string_view utf8);

// The refusal of a sheet cell whose utf8 text cp1251 cannot hold, at the
// 1-based sheetRow and the column as the message names it.
std::string Cp1251LacksMessage(int sheetRow, const std::string& column, std::string_view utf8);
// The same at a row as a message names it ("Строка 7").
std::string Cp1251LacksMessage(const std::string& row, const std::string& column, std::string_view utf8);

// The refusal of a text that the column's encoding cannot hold: for a
// cp1251 column Cp1251LacksMessage, for a UTF-16 column one that names a
// zero character or bytes that are no UTF-8.
std::string CellCannotHoldMessage(TextEncoding encoding, const std::string& row, const std::string& column,
                                  std::string_view utf8);

// The refusal to write a UTF-16 cell's text (WTF-8) that holds a lone
// surrogate into a format of UTF-8 texts, at place (CellPlace).
std::string LoneSurrogateMessage(const std::string& place, std::string_view wtf8);

// The message for a cell of an imported table that does not fit its field,
// naming its sheet row.
std::string DescribeSheetCellError(const FileKind& kind, const CellError& error, int firstSheetRow);

}  // namespace orvanel
