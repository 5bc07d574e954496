#pragma once
// The history of the user's edits of the Grid, for undo and redo. The table
// counts as modified whenever the history is not where it was last saved or
// opened.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvanel {

class Grid;

struct CellChange {
  int column = 0;
  int row = 0;
  std::string before;
  std::string after;
};

// One step of the history: cells changed together, blank rows inserted
// (with cells then set in them or beside them), rows removed, or every row
// replaced at once (an import).
struct GridEdit {
  enum class Kind { SetCells, InsertRow, RemoveRows, SwapRows };
  Kind kind = Kind::SetCells;
  std::vector<CellChange> cells;                  // SetCells; InsertRow: set after inserting
  int row = 0;                                    // InsertRow: the first new row
  int count = 1;                                  // InsertRow: how many
  std::vector<int> rows;                          // RemoveRows: ascending, as they stood
  std::vector<std::vector<std::string>> removed;  // RemoveRows: their cells
  // SwapRows: the columns and rows not shown now, swapped with the Grid's
  // both to undo and to redo.
  std::shared_ptr<Grid> otherRows;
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
