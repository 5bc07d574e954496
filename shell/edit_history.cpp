#include "edit_history.h"

#include <limits>
#include <stdexcept>

namespace orvanel {

void CellEdits::Reserve(std::size_t cells, std::size_t textBytes) {
  entries_.reserve(cells);
  texts_.reserve(textBytes);
}

void CellEdits::Add(int column, int row, std::string_view before, std::string_view after) {
  constexpr std::size_t kMaxText = std::numeric_limits<std::uint32_t>::max();
  if (before.size() > kMaxText || after.size() > kMaxText) throw std::length_error("cell text too long");
  entries_.push_back({texts_.size(), static_cast<std::uint32_t>(before.size()),
                      static_cast<std::uint32_t>(after.size()), column, row});
  texts_.append(before);
  texts_.append(after);
}

CellEdits::Cell CellEdits::operator[](std::size_t index) const {
  const Entry& entry = entries_[index];
  const std::string_view before(texts_.data() + entry.offset, entry.beforeSize);
  const std::string_view after(texts_.data() + entry.offset + entry.beforeSize, entry.afterSize);
  return {entry.column, entry.row, before, after};
}

void EditHistory::Push(GridEdit edit) {
  edits_.resize(done_);
  if (clean_ && *clean_ > done_) clean_.reset();  // the saved state can no longer be reached
  edits_.push_back(std::move(edit));
  ++done_;
}

const GridEdit* EditHistory::TakeUndo() {
  if (done_ == 0) return nullptr;
  return &edits_[--done_];
}

const GridEdit* EditHistory::TakeRedo() {
  if (done_ == edits_.size()) return nullptr;
  return &edits_[done_++];
}

void EditHistory::Clear() {
  edits_.clear();
  done_ = 0;
  clean_ = 0;
}

}  // namespace orvanel
