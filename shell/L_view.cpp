#include "L_view.h"

#include <algorithm>
#include <exception>

#include "tables/memory_hint.h"

namespace orvanel {

std::string_view Grid::CellRef(int column, int row) const {
  // The column is checked by itself because a bad one can still hit a real cell: with 3 columns,
  // column 3 of row 1 gives index 6, which is column 0 of row 2.
  if (!HasRow(row) || column < 0 || column >= ColumnCount()) return {};
  return arena_.View(cells_[CellIndex(column, row)]);
}

void Grid::SetCellText(int column, int row, std::string_view text) {
  if (!HasRow(row) || column < 0 || column >= ColumnCount()) return;
  CellArena::Ref& cell = cells_[CellIndex(column, row)];
  // Replace may return a different reference, so it must be back in cells_ before compaction,
  // which keeps only the texts that cells_ refers to.
  cell = arena_.Replace(cell, text);
  CompactIfWasteful();
  if (bulkDepth_ == 0) {
    if (observer_) observer_->CellChanged(column, row);
  } else if (!changed_) {
    // The rectangle starts as one cell and only grows: changes at column 2, row 5 and then column
    // 4, row 1 give columns 2 to 4 and rows 1 to 5.
    changed_ = ChangedCells{column, row, column, row};
  } else {
    changed_->firstColumn = std::min(changed_->firstColumn, column);
    changed_->firstRow = std::min(changed_->firstRow, row);
    changed_->lastColumn = std::max(changed_->lastColumn, column);
    changed_->lastRow = std::max(changed_->lastRow, row);
  }
}

void Grid::TellChangedCells() {
  if (!changed_) return;
  // Taken out before the call, so that a reset afterwards cannot wipe changes the observer makes
  // while it is being told.
  const ChangedCells cells = *changed_;
  changed_.reset();
  if (observer_) observer_->CellsChanged(cells.firstColumn, cells.firstRow, cells.lastColumn, cells.lastRow);
}

int Grid::InsertRow(std::string_view text, int index) {
  TellChangedCells();  // before their rows move
  // An index out of range goes to the nearer end, so callers need the returned index: in a table
  // of 10 rows, 99 becomes 10.
  index = std::clamp(index, 0, RowCount());
  const CellArena::Ref first = columns_.empty() ? CellArena::Ref{} : arena_.Store(text);
  try {
    // Room first: once the observer is told, the insertion cannot fail.
    if (cells_.capacity() < cells_.size() + Stride())
      cells_.reserve(std::max(cells_.size() * 2, cells_.size() + Stride()));
    // Doubling, as the cells do: room for one more row at a time would copy
    // the whole selection every 64 rows.
    if (selected_.capacity() == selected_.size())
      selected_.reserve(std::max<std::size_t>(64, 2 * selected_.size()));
  } catch (...) {
    // No cell will refer to this text, so it must stop counting as live.
    arena_.Release(first);
    throw;
  }
  if (observer_) observer_->RowsAboutToBeInserted(index, 1);
  if (index == RowCount()) {  // as a reader adds rows: no cell moves
    cells_.resize(cells_.size() + Stride());
    selected_.push_back(false);
  } else {
    const auto at = cells_.begin() + static_cast<std::ptrdiff_t>(CellIndex(0, index));
    cells_.insert(at, Stride(), CellArena::Ref{});
    selected_.insert(selected_.begin() + index, false);
  }
  if (!columns_.empty()) cells_[CellIndex(0, index)] = first;
  ++rowCount_;
  // The focus stays on the same row: with row 5 focused, an insertion at 3 or at 5 makes it 6. No
  // focus, -1, is below every index and stays.
  if (focusedRow_ >= index) ++focusedRow_;
  if (observer_) observer_->RowsInserted(index, 1);
  return index;
}

// rows is the total wanted, not the number to add. The columns must be there already: without them
// Stride() is 0 and no room is made for cells.
void Grid::ReserveRows(std::size_t rows) {
  if (rows <= static_cast<std::size_t>(rowCount_)) return;
  try {
    cells_.reserve(rows * Stride());
    PreferHugePages(cells_.data(), cells_.capacity() * sizeof(CellArena::Ref));
    selected_.reserve(rows);
  } catch (const std::exception&) {
    // Only room made early; the rows still get it one by one.
  }
}

void Grid::RemoveRow(int row) {
  if (!HasRow(row)) return;
  TellChangedCells();  // before their rows move
  if (observer_) observer_->RowsAboutToBeRemoved(row, 1);
  const auto first = cells_.begin() + static_cast<std::ptrdiff_t>(CellIndex(0, row));
  const auto last = first + static_cast<std::ptrdiff_t>(Stride());
  // These references are the only record of where the texts lie, so they are released before being
  // erased.
  for (auto it = first; it != last; ++it) arena_.Release(*it);
  cells_.erase(first, last);
  selected_.erase(selected_.begin() + row);
  --rowCount_;
  if (focusedRow_ == row)
    focusedRow_ = -1;
  else if (focusedRow_ > row)
    --focusedRow_;
  // Only after the erase, since compaction reads every reference in cells_ and the released ones
  // must be gone by then.
  CompactIfWasteful();
  if (observer_) observer_->RowsRemoved(row, 1);
}

void Grid::AddColumn(const std::string& title, int width, int index) {
  AddColumn(ColumnSpec{title, width, {}, CellForm::Text}, index);
}

void Grid::AddColumn(const ColumnSpec& column, int index) {
  index = std::clamp(index, 0, ColumnCount());
  std::vector<CellArena::Ref> widened;
  if (rowCount_ > 0) {
    // Every row gets an empty cell at index.
    widened.reserve(cells_.size() + static_cast<std::size_t>(rowCount_));
    for (int row = 0; row < rowCount_; ++row) {
      const auto begin = cells_.begin() + static_cast<std::ptrdiff_t>(CellIndex(0, row));
      widened.insert(widened.end(), begin, begin + index);
      widened.push_back(CellArena::Ref{});
      widened.insert(widened.end(), begin + index, begin + static_cast<std::ptrdiff_t>(Stride()));
    }
  }
  if (observer_) observer_->GridAboutToReset();
  if (rowCount_ > 0) cells_ = std::move(widened);
  columns_.insert(columns_.begin() + index, column);
  if (observer_) observer_->GridReset();
}

void Grid::ClearGrid() {
  changed_.reset();
  if (observer_) observer_->GridAboutToReset();
  // Swapping with empty containers gives their memory back at once.
  std::vector<CellArena::Ref>().swap(cells_);
  arena_.Clear();
  rowCount_ = 0;
  columns_.clear();
  selected_.clear();
  focusedRow_ = -1;
  if (observer_) observer_->GridReset();
}

void Grid::CompactIfWasteful() {
  if (!arena_.NeedsCompaction()) return;
  CellArena fresh;
  // The old arena has to last through the loop, because references not yet visited still point
  // into it. Views handed out by CellRef before this are no longer valid.
  for (CellArena::Ref& cell : cells_) cell = fresh.Store(arena_.View(cell));
  arena_ = std::move(fresh);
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

// Rows that do not exist are skipped, and a focused row that does not exist means no focus. Unlike
// SelectRow, this tells the observer nothing.
void Grid::SetSelection(const std::vector<int>& rows, int focusedRow) {
  std::fill(selected_.begin(), selected_.end(), false);
  for (int row : rows)
    if (HasRow(row)) selected_[static_cast<std::size_t>(row)] = true;
  focusedRow_ = HasRow(focusedRow) ? focusedRow : -1;
}

void Grid::Assign(Grid&& other) {
  changed_.reset();
  if (observer_) observer_->GridAboutToReset();
  columns_ = std::move(other.columns_);
  // A reference means something only together with its own arena, so both are taken over.
  cells_ = std::move(other.cells_);
  arena_ = std::move(other.arena_);
  rowCount_ = other.rowCount_;
  selected_.assign(static_cast<std::size_t>(rowCount_), false);
  focusedRow_ = -1;
  // rowCount_ was copied, not moved, so other still claims its rows until this empties it.
  other.ClearGrid();
  if (observer_) observer_->GridReset();
}

}  // namespace orvanel
