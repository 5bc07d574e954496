#include "search.h"

#include <cstdio>

#include "grid_commands.h"
#include "tables/cell_forms.h"
#include "text_match.h"

namespace orvanel {

int FindNextRow(const Grid& grid, const std::string& text) {
  const TextMatcher matcher(text, true);
  if (matcher.Empty()) return -1;
  const std::vector<int> columns = SearchColumns(grid, false);
  for (int row = grid.FocusedRow() + 1; row < grid.RowCount(); ++row)
    if (RowContains(grid, row, columns, matcher)) return row;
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
