/*
 * Presents ready rows of uneven length as a rectangle as wide as the longest, reading cells past a
 * row's end as empty.
 */
#include "sheet.h"

#include <algorithm>

namespace orvanel {

RowsSource::RowsSource(const SheetRows& rows) : rows_(rows) {
  for (const auto& row : rows) columns_ = std::max(columns_, row.size());
}

void RowsSource::CellText(std::size_t row, std::size_t column, std::string& text) const {
  const auto& cells = rows_.at(row);
  if (column < cells.size())
    text = cells[column];
  else
    text.clear();
}

}  // namespace orvanel
