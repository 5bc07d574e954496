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

// The message for a cell of an imported table that does not fit its field,
// naming its sheet row.
std::string DescribeSheetCellError(const FileKind& kind, const CellError& error, int firstSheetRow);

}  // namespace orvanel
