#pragma once
// The history of the user's edits of the Grid, for undo and redo. The table
// counts as modified whenever the history is not where it was last saved or
// opened.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace orvanel {

struct CellChange {
  int column = 0;
  int row = 0;
  std::string before;
  std::string after;
};

// One step of the history: cells changed together, a blank row inserted,
// or rows removed.
struct GridEdit {
  enum class Kind { SetCells, InsertRow, RemoveRows };
  Kind kind = Kind::SetCells;
  std::vector<CellChange> cells;                  // SetCells
  int row = 0;                                    // InsertRow
  std::vector<int> rows;                          // RemoveRows: ascending, as they stood
  std::vector<std::vector<std::string>> removed;  // RemoveRows: their cells
};

class EditHistory {
 public:
  // Records an edit that has been made; edits undone before are dropped.
  void Push(GridEdit edit);
  // The edit to undo (and steps back), or nothing.
  std::optional<GridEdit> TakeUndo();
  // The edit to redo (and steps forward), or nothing.
  std::optional<GridEdit> TakeRedo();

  bool CanUndo() const { return done_ > 0; }
  bool CanRedo() const { return done_ < edits_.size(); }
  bool IsClean() const { return clean_ && *clean_ == done_; }
  void MarkClean() { clean_ = done_; }
  void Clear();

 private:
  std::vector<GridEdit> edits_;
  std::size_t done_ = 0;                  // edits_[0, done_) are in effect
  std::optional<std::size_t> clean_ = 0;  // none: the saved state was dropped
};

}  // namespace orvanel
