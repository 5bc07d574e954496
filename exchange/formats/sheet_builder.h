#pragma once
// The rows a workbook reader builds of the cells it meets.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sheet.h"

namespace orvanel {

// Where a reader puts the cells it meets.
class SheetCells {
 public:
  virtual ~SheetCells() = default;
  // Puts a text at row / column (0-based); an empty text is skipped.
  virtual void PutText(std::size_t row, std::size_t column, std::string_view text) = 0;
  // Lets the cells take memory in proportion to bytes of the sheet.
  virtual void SetSheetBytes(std::size_t sheetBytes) = 0;
};

// What a sheet of a shape may hold: cells within the shape and the format's
// row count, within budgets that grow with the sheet's own bytes: of the
// cells and rows made (the empty cells that pad rows out to a far cell
// included) and of the bytes their texts take, so that neither a few far
// cells nor one long shared text put into many cells make gigabytes of a
// small file.
class SheetLimits {
 public:
  SheetLimits(const SheetShape& shape, std::size_t maxRows, std::size_t sheetBytes);
  // False for a cell right of the shape that is dropped; throws UserError
  // for one that is refused, and for a row past the format's last.
  bool Admits(std::size_t row, std::size_t column) const;
  // Counts grown new cells and rows and the cell's text bytes against the
  // budgets. Throws UserError naming row and column past them.
  void Charge(std::size_t row, std::size_t column, std::size_t grown, std::size_t textSize);
  void SetSheetBytes(std::size_t sheetBytes);

 private:
  SheetShape shape_;
  std::size_t maxRows_;
  std::size_t freeSlots_;   // what the shape may make whatever the sheet's size
  std::size_t slotBudget_;  // cells and rows that may be made, empty ones included
  std::size_t slots_ = 0;
  std::size_t textBudget_;  // the bytes the texts may take beyond their cells
  std::size_t textBytes_ = 0;
};

// Gathers the cells a reader meets, in any order, into rows: within the
// sheet's shape and the format's row count, and within budgets that grow
// with the sheet's own bytes: of the cells and rows made (the empty cells
// that pad rows out to a far cell included) and of the bytes their texts
// take, so that neither a few far cells nor one long shared text put into
// many cells make gigabytes of a small file. Messages name no file;
// readers add it.
class SheetBuilder final : public SheetCells {
 public:
  SheetBuilder(const SheetShape& shape, std::size_t maxRows, std::size_t sheetBytes);

  // Puts a non-empty text at row / column (0-based), growing rows as needed;
  // an empty text is skipped, so rows end at their last non-empty cell and no
  // empty row trails the last one that holds a text. Throws UserError.
  void Put(std::size_t row, std::size_t column, std::string text);
  void PutText(std::size_t row, std::size_t column, std::string_view text) override {
    if (!text.empty()) Put(row, column, std::string(text));
  }

  // Lets the cells take memory in proportion to bytes of the sheet, as the
  // sheet is read piece by piece.
  void SetSheetBytes(std::size_t sheetBytes) override { limits_.SetSheetBytes(sheetBytes); }

  SheetRows Take();

 private:
  SheetLimits limits_;
  SheetRows rows_;
};

// Thrown by SheetRowStream for a cell above the row it is filling, which
// only a reader that gathers the whole sheet can place.
struct SheetRowsOutOfOrder {};

// Hands the cells a reader meets in row order straight on to a sink, row by
// row, as SheetBuilder would give them, within the same limits: only the
// row being filled is held.
class SheetRowStream final : public SheetCells {
 public:
  SheetRowStream(const SheetShape& shape, std::size_t maxRows, std::size_t sheetBytes, SheetRowSink sink);

  // As SheetBuilder::Put; throws SheetRowsOutOfOrder for a cell of a row
  // above the last one that got a cell.
  void PutText(std::size_t row, std::size_t column, std::string_view text) override;
  void SetSheetBytes(std::size_t sheetBytes) override { limits_.SetSheetBytes(sheetBytes); }
  // Hands on the last row.
  void Finish();

 private:
  void HandRow();

  SheetLimits limits_;
  SheetRowSink sink_;
  std::size_t rows_ = 0;            // rows made: those handed on and the one being filled
  std::vector<std::string> row_;    // the one being filled
  std::vector<std::string> spare_;  // cells of rows handed on, kept for their storage
};

}  // namespace orvanel
