#include "edit_history.h"

#include <limits>
#include <stdexcept>

#include "L_view.h"

namespace orvanel {

void CellEdits::Reserve(std::size_t cells, std::size_t textBytes) {
  entries_.reserve(cells);
  texts_.reserve(textBytes);
}

void CellEdits::Add(int column, int row, std::string_view text) {
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("cell text too long");
  entries_.push_back({texts_.size(), static_cast<std::uint32_t>(text.size()), column, row});
  texts_.append(text);
}

void CellEdits::SwapWith(Grid& grid, bool backwards) {
  std::size_t bytes = 0;
  for (const Entry& entry : entries_) bytes += grid.CellRef(entry.column, entry.row).size();
  std::string swapped;
  swapped.reserve(bytes);
  auto swap = [&](Entry& entry) {
    const std::string_view grids = grid.CellRef(entry.column, entry.row);
    const Entry kept{swapped.size(), static_cast<std::uint32_t>(grids.size()), entry.column, entry.row};
    swapped.append(grids);  // before the Grid's text is replaced
    grid.SetCellText(entry.column, entry.row, std::string_view(texts_.data() + entry.offset, entry.size));
    entry = kept;
  };
  if (backwards)
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) swap(*it);
  else
    for (Entry& entry : entries_) swap(entry);
  texts_.swap(swapped);
}

CellEdits::Cell CellEdits::operator[](std::size_t index) const {
  const Entry& entry = entries_[index];
  return {entry.column, entry.row, std::string_view(texts_.data() + entry.offset, entry.size)};
}

void EditHistory::Push(GridEdit edit) {
  edits_.resize(done_);
  if (clean_ && *clean_ > done_) clean_.reset();  // the saved state can no longer be reached
  edits_.push_back(std::move(edit));
  ++done_;
}

GridEdit* EditHistory::TakeUndo() {
  if (done_ == 0) return nullptr;
  return &edits_[--done_];
}

GridEdit* EditHistory::TakeRedo() {
  if (done_ == edits_.size()) return nullptr;
  return &edits_[done_++];
}

void EditHistory::Clear() {
  edits_.clear();
  done_ = 0;
  clean_ = 0;
}

}  // namespace orvanel
