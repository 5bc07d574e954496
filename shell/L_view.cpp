#include "L_view.h"

#include <algorithm>

namespace orvanel {
namespace {
const std::string kEmpty;
}

const std::string& Grid::CellRef(int column, int row) const {
  if (!HasRow(row) || column < 0) return kEmpty;
  const auto& cells = rows_[static_cast<std::size_t>(row)];
  return static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)] : kEmpty;
}

std::string Grid::GetCellText(int column, int row) const { return CellRef(column, row); }

void Grid::SetCellText(int column, int row, const std::string& text) {
  if (!HasRow(row) || column < 0 || column >= ColumnCount()) return;
  auto& cells = rows_[static_cast<std::size_t>(row)];
  if (cells.size() < columns_.size()) cells.resize(columns_.size());
  cells[static_cast<std::size_t>(column)] = text;
  if (observer_) observer_->CellChanged(column, row);
}

int Grid::InsertRow(const std::string& text, int index) {
  index = std::clamp(index, 0, RowCount());
  std::vector<std::string> cells(columns_.size());
  if (!cells.empty()) cells[0] = text;
  rows_.insert(rows_.begin() + index, std::move(cells));
  selected_.insert(selected_.begin() + index, false);
  if (focusedRow_ >= index) ++focusedRow_;
  if (observer_) observer_->RowsInserted(index, 1);
  return index;
}

void Grid::RemoveRow(int row) {
  if (!HasRow(row)) return;
  rows_.erase(rows_.begin() + row);
  selected_.erase(selected_.begin() + row);
  if (focusedRow_ == row)
    focusedRow_ = -1;
  else if (focusedRow_ > row)
    --focusedRow_;
  if (observer_) observer_->RowsRemoved(row, 1);
}

void Grid::AddColumn(const std::string& title, int width, int index) {
  index = std::clamp(index, 0, ColumnCount());
  columns_.insert(columns_.begin() + index, ColumnSpec{title, width});
  for (auto& cells : rows_)
    if (static_cast<std::size_t>(index) <= cells.size()) cells.insert(cells.begin() + index, std::string());
  if (observer_) observer_->GridReset();
}

void Grid::ClearGrid() {
  rows_.clear();
  columns_.clear();
  selected_.clear();
  focusedRow_ = -1;
  if (observer_) observer_->GridReset();
}

int Grid::SelectedRow() const {
  auto it = std::find(selected_.begin(), selected_.end(), true);
  return it == selected_.end() ? -1 : static_cast<int>(it - selected_.begin());
}

void Grid::SelectRow(int row) {
  if (!HasRow(row)) return;
  selected_[static_cast<std::size_t>(row)] = true;
  focusedRow_ = row;
  if (observer_) observer_->SelectionChanged();
}

bool Grid::IsSelected(int row) const { return HasRow(row) && selected_[static_cast<std::size_t>(row)]; }

void Grid::SetSelection(const std::vector<int>& rows, int focusedRow) {
  std::fill(selected_.begin(), selected_.end(), false);
  for (int row : rows)
    if (HasRow(row)) selected_[static_cast<std::size_t>(row)] = true;
  focusedRow_ = HasRow(focusedRow) ? focusedRow : -1;
}

void Grid::Assign(Grid&& other) {
  columns_ = std::move(other.columns_);
  rows_ = std::move(other.rows_);
  selected_.assign(rows_.size(), false);
  focusedRow_ = -1;
  other.ClearGrid();
  if (observer_) observer_->GridReset();
}

}  // namespace orvanel
