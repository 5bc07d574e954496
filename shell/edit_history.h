#pragma once
// The history of the user's edits of the Grid, for undo and redo. The table
// counts as modified whenever the history is not where it was last saved or
// opened.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanel {

class Grid;

struct CellChange {
  int column = 0;
  int row = 0;
  std::string before;
  std::string after;
};

// The cells of one edit, each with the one of its two texts (before and
// after the edit) that the Grid does not hold now: undo and redo swap them
// with the Grid's. The texts lie back to back in one buffer, so that a
// replace over a million cells costs a few allocations and 24 bytes per
// cell beside one text, not two strings. A large edit can be compressed:
// its cells then lie in deflated blocks of a few thousand, which a swap
// inflates and deflates again one at a time, so that an undo or redo of a
// replace over a whole table never holds all its texts uncompressed.
class CellEdits {
 public:
  struct Place {
    int column;
    int row;
  };

  static constexpr std::size_t kCellsPerBlock = 4096;
  static constexpr std::size_t kTextPerBlock = std::size_t{1} << 18;

  // Makes room for cells cells holding textBytes bytes of text together.
  void Reserve(std::size_t cells, std::size_t textBytes);
  // Adds a cell with its text other than the Grid's; not once compressed.
  void Add(int column, int row, std::string_view text);
  // Puts each cell's text into grid and keeps grid's in its place: in the
  // order the cells were added to redo, backwards to undo, so that a cell
  // changed twice in one edit comes back right.
  void SwapWith(Grid& grid, bool backwards);
  // Deflates the cells in blocks of at most cellsPerBlock cells (or about
  // kTextPerBlock bytes of text); they stay so through every swap.
  void Compress(std::size_t cellsPerBlock = kCellsPerBlock);
  // Deflates the cells added so far once they fill a block as Compress cuts
  // them (on other threads, as cells go on being added), so that a large
  // edit never holds all its texts uncompressed while it is made. An edit
  // packed so is compressed: Compress deflates the rest before it is swapped
  // or visited.
  void PackFullBlocks(std::size_t cellsPerBlock = kCellsPerBlock);

  std::size_t size() const { return cells_; }
  bool empty() const { return cells_ == 0; }
  bool compressed() const { return !blocks_.empty() || packing_ != nullptr; }
  // The bytes of the texts kept, as they were before any compression.
  std::size_t TextBytes() const { return textBytes_; }
  // The place of the first cell added, and the lowest and highest rows.
  Place First() const { return first_; }
  int LowestRow() const { return lowestRow_; }
  int HighestRow() const { return highestRow_; }
  // Calls visit(column, row) for the cells in the order they were added
  // until it returns false.
  void ForEach(const std::function<bool(int column, int row)>& visit) const;

 private:
  struct Entry {
    std::uint64_t offset;
    std::uint32_t size;
    int column;
    int row;
  };
  // Cells deflated together: their places and sizes, then their texts.
  struct Block {
    std::string deflated;
    std::size_t cells = 0;
    std::size_t rawBytes = 0;
  };

  // Swaps the cells held uncompressed.
  void SwapLoose(Grid& grid, bool backwards);
  static Block Deflate(const std::vector<Entry>& entries, std::size_t begin, std::size_t end,
                       const std::string& texts);
  // Inflates block into entries and texts (their previous contents dropped).
  static void Inflate(const Block& block, std::vector<Entry>& entries, std::string& texts);

  // Blocks PackFullBlocks has handed to other threads.
  struct Packing;
  struct PackingEnd {
    void operator()(Packing* packing) const;
  };
  // Takes the blocks packed so far into blocks_, in order.
  void FinishPacking();
  // Throws unless the edit is in one piece: every cell loose or in blocks.
  void ExpectWhole() const;

  std::vector<Entry> entries_;
  std::string texts_;
  std::vector<Block> blocks_;
  std::unique_ptr<Packing, PackingEnd> packing_;
  bool sealed_ = false;  // compressed: no cell is added any more
  std::size_t cells_ = 0;
  std::size_t textBytes_ = 0;
  Place first_{0, 0};
  int lowestRow_ = 0;
  int highestRow_ = 0;
};

// One step of the history: cells changed together, blank rows inserted
// (with cells then set in them or beside them), rows removed, or every row
// replaced at once (an import).
struct GridEdit {
  enum class Kind { SetCells, InsertRow, RemoveRows, SwapRows };
  Kind kind = Kind::SetCells;
  CellEdits cells;                                // SetCells; InsertRow: set after inserting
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
  // The edit to undo (and steps back), or null. It stays in the history,
  // valid until the next Push or Clear.
  GridEdit* TakeUndo();
  // The edit to redo (and steps forward), or null; valid as TakeUndo's.
  GridEdit* TakeRedo();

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
