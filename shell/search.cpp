#include "search.h"

#include "grid_commands.h"
#include "tables/cell_forms.h"
#include "text_match.h"

namespace orvanel {

int FindNextRow(const Grid& grid, const std::string& utf8Text) {
  const TextMatcher matcher(utf8Text, true);
  if (matcher.Empty()) return -1;
  const std::vector<int> columns = SearchColumns(grid, false);
  for (int row = grid.FocusedRow() + 1; row < grid.RowCount(); ++row)
    if (RowContains(grid, row, columns, matcher)) return row;
  return -1;
}

}  // namespace orvanel
