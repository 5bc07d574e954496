#include "edit_history.h"

namespace orvanel {

void EditHistory::Push(GridEdit edit) {
  edits_.resize(done_);
  if (clean_ && *clean_ > done_) clean_.reset();  // the saved state can no longer be reached
  edits_.push_back(std::move(edit));
  ++done_;
}

std::optional<GridEdit> EditHistory::TakeUndo() {
  if (done_ == 0) return std::nullopt;
  return edits_[--done_];
}

std::optional<GridEdit> EditHistory::TakeRedo() {
  if (done_ == edits_.size()) return std::nullopt;
  return edits_[done_++];
}

void EditHistory::Clear() {
  edits_.clear();
  done_ = 0;
  clean_ = 0;
}

}  // namespace orvanel
