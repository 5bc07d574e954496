#pragma once
// The Grid: the only in-memory copy of the open table. Columns have a title,
// a width and the encoding of their cells (cell_encoding.h); rows hold one
// text cell per column. Rows can be
// selected (several at once) and at most one is focused.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cell_arena.h"
#include "tables/cell_table.h"
#include "tables/file_kind.h"

namespace orvanel {

// Told of every change, so that a view can follow the Grid: of a reset and
// of rows coming or going both before the Grid changes and after, as item
// models must tell their views.
class GridObserver {
 public:
  virtual ~GridObserver() = default;
  virtual void GridAboutToReset() = 0;
  virtual void GridReset() = 0;
  virtual void RowsAboutToBeInserted(int first, int count) = 0;
  virtual void RowsInserted(int first, int count) = 0;
  virtual void RowsAboutToBeRemoved(int first, int count) = 0;
  virtual void RowsRemoved(int first, int count) = 0;
  virtual void CellChanged(int column, int row) = 0;
  // The cells of a bulk change (see Grid::BulkChange), told once: some or
  // all of those in the rectangle from the first to the last, inclusive.
  virtual void CellsChanged(int firstColumn, int firstRow, int lastColumn, int lastRow) = 0;
  virtual void SelectionChanged() = 0;
};

// The visible part of the Grid, which only a view knows.
class GridViewport {
 public:
  virtual ~GridViewport() = default;
  virtual int TopRow() const = 0;
  // Makes row the first visible row (or as near the top as it can go).
  virtual void ScrollRowToTop(int row) = 0;
};

// The cells are kept row after row in one array of references into an arena
// of text bytes (see CellArena), so a loaded table costs a few allocations,
// not one per cell.
class Grid final : public CellTable {
 public:
  Grid() = default;
  Grid(const Grid&) = delete;
  Grid& operator=(const Grid&) = delete;

  int RowCount() const override { return rowCount_; }
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  const ColumnSpec& Column(int column) const { return columns_.at(static_cast<std::size_t>(column)); }
  const std::vector<ColumnSpec>& Columns() const { return columns_; }
  // How the cells of column hold their text, as ColumnEncoding tells it.
  TextEncoding Encoding(int column) const { return ColumnEncoding(columns_, column); }

  // The cell's text, valid until the Grid next changes; GetCellText copies it.
  std::string_view CellRef(int column, int row) const override;
  void SetCellText(int column, int row, std::string_view text) override;
  int InsertRow(std::string_view text, int index) override;
  std::size_t TextBytes() const override { return arena_.LiveBytes(); }
  void ReserveRows(std::size_t rows) override;
  // Removes a row (undoing an added one); nothing happens when it does not exist.
  void RemoveRow(int row);
  // A column of cp1251 cells with that title and width.
  void AddColumn(const std::string& title, int width, int index);
  void AddColumn(const ColumnSpec& column, int index);
  void ClearGrid();

  // The lowest selected row, or -1.
  int SelectedRow() const;
  // The focused row, or -1.
  int FocusedRow() const { return focusedRow_; }
  // Selects and focuses row; other rows keep their selection.
  void SelectRow(int row);
  bool IsSelected(int row) const;
  // Replaces the selection, as a view reports the user's choice.
  void SetSelection(const std::vector<int>& rows, int focusedRow);

  int TopRow() const { return viewport_ ? viewport_->TopRow() : 0; }
  void ScrollRowToTop(int row) {
    if (viewport_) viewport_->ScrollRowToTop(row);
  }

  // Takes over the columns and rows of other (a freshly loaded table) with a
  // single reset notice; selection and focus are cleared.
  void Assign(Grid&& other);

  void SetObserver(GridObserver* observer) { observer_ = observer; }

  // While one lives, changed cells are not told one by one: its end tells
  // the observer once of the rectangle around them, so that an edit of many
  // cells costs the view one update.
  class BulkChange {
   public:
    explicit BulkChange(Grid& grid) : grid_(grid) { ++grid_.bulkDepth_; }
    ~BulkChange() {
      if (--grid_.bulkDepth_ == 0) grid_.TellChangedCells();
    }
    BulkChange(const BulkChange&) = delete;
    BulkChange& operator=(const BulkChange&) = delete;

   private:
    Grid& grid_;
  };
  void SetViewport(GridViewport* viewport) { viewport_ = viewport; }

 private:
  bool HasRow(int row) const { return row >= 0 && row < RowCount(); }
  std::size_t Stride() const { return columns_.size(); }
  std::size_t CellIndex(int column, int row) const {
    return static_cast<std::size_t>(row) * Stride() + static_cast<std::size_t>(column);
  }
  // Copies the live texts into a fresh arena once replaced texts outweigh them.
  void CompactIfWasteful();
  // Tells the observer of the cells a bulk change has changed so far.
  void TellChangedCells();

  std::vector<ColumnSpec> columns_;
  std::vector<CellArena::Ref> cells_;  // row after row, Stride() cells each
  CellArena arena_;
  int rowCount_ = 0;
  std::vector<bool> selected_;
  int focusedRow_ = -1;
  GridObserver* observer_ = nullptr;
  GridViewport* viewport_ = nullptr;
  int bulkDepth_ = 0;
  struct ChangedCells {
    int firstColumn, firstRow, lastColumn, lastRow;
  };
  std::optional<ChangedCells> changed_;  // of the bulk change under way
};

}  // namespace orvanel
