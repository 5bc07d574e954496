#include "search.h"

#include <cstdio>

#include "tables/cell_forms.h"

namespace orvanel {

int FindNextRow(const Grid& grid, const std::string& text) {
  if (text.empty()) return -1;
  constexpr int kSearchedColumns = 5;
  for (int row = grid.FocusedRow() + 1; row < grid.RowCount(); ++row)
    for (int column = 0; column < kSearchedColumns; ++column)
      if (grid.CellRef(column, row).find(text) != std::string::npos) return row;
  return -1;
}

std::optional<std::uint32_t> ColourOfCell(const std::string& cell) {
  std::string digits;
  for (std::size_t start : {6u, 4u, 2u})
    if (start < cell.size()) digits += cell.substr(start, 2);
  if (digits.empty()) return std::nullopt;
  return ParseHexNumber(digits, 1, 6);
}

std::string ColourCellText(std::uint32_t bgr) {
  char text[9];
  std::snprintf(text, sizeof text, "FF%02X%02X%02X", bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
  return text;
}

}  // namespace orvanel
