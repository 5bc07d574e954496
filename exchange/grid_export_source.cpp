#include "grid_export_source.h"

#include <algorithm>

#include "progress_texts.h"
#include "sheet_messages.h"
#include "shell/user_error.h"

namespace orvanel {

GridSheetSource::GridSheetSource(const CellTable& grid, std::vector<ColumnSpec> columns, int lastColumn,
                                 Progress& progress, std::vector<int> columnPixels)
    : grid_(grid),
      progress_(&progress),
      pixels_(std::move(columnPixels)),
      rows_(static_cast<std::size_t>(std::max(grid.RowCount() - 1, 0))),
      columns_(static_cast<std::size_t>(std::max(lastColumn + 1, 0))),
      layout_(std::move(columns)) {}

GridSheetSource::GridSheetSource(const CellTable& grid, std::vector<ColumnSpec> columns, int lastColumn)
    : grid_(grid),
      progress_(nullptr),
      rows_(static_cast<std::size_t>(std::max(grid.RowCount() - 1, 0))),
      columns_(static_cast<std::size_t>(std::max(lastColumn + 1, 0))),
      layout_(std::move(columns)) {}

int GridSheetSource::ColumnPixels(std::size_t column) const {
  return column < pixels_.size() ? pixels_[column] : kDefaultColumnPixels;
}

void GridSheetSource::CellText(std::size_t row, std::size_t column, std::string& text) const {
  text.clear();
  if (!AppendCellAsUtf8(text, Encoding(column), Cp1251Cell(row, column)))
    throw UserError(LoneSurrogateMessage(CellPlace(firstRow_ + row, column), Cp1251Cell(row, column)));
}

void GridSheetSource::CellWtf8(std::size_t row, std::size_t column, std::string& text) const {
  text = CellToWtf8(Encoding(column), Cp1251Cell(row, column));
}

std::string_view GridSheetSource::Cp1251Cell(std::size_t row, std::size_t column) const {
  // CellRef takes the column first, the reverse of this method's order.
  return grid_.CellRef(static_cast<int>(column), static_cast<int>(row));
}

void GridSheetSource::RowWritten(std::size_t row) const {
  // Null when the source was built without progress.
  if (!progress_) return;
  progress_->StepProgress(static_cast<int>(row));
  progress_->SetProgressText(RowsDoneText(static_cast<int>(row), static_cast<int>(rows_)));
}

std::vector<int> LayoutPixels(const FileKind& kind) {
  std::vector<int> pixels;
  pixels.reserve(kind.columns.size());
  for (const ColumnSpec& column : kind.columns) pixels.push_back(column.width);
  return pixels;
}

std::vector<int> LayoutPixels(const Grid& grid) {
  std::vector<int> pixels;
  pixels.reserve(static_cast<std::size_t>(grid.ColumnCount()));
  for (int c = 0; c < grid.ColumnCount(); ++c) pixels.push_back(grid.Column(c).width);
  return pixels;
}

}  // namespace orvanel
