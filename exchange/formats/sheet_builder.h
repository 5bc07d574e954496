#pragma once
// The rows a workbook reader builds of the cells it meets.

#include <cstddef>
#include <string>

#include "sheet.h"

namespace orvanel {

// Gathers the cells a reader meets, in any order, into rows: within the
// sheet's shape and the format's row count, and within budgets that grow
// with the sheet's own bytes: of the cells and rows made (the empty cells
// that pad rows out to a far cell included) and of the bytes their texts
// take, so that neither a few far cells nor one long shared text put into
// many cells make gigabytes of a small file. Messages name no file;
// readers add it.
class SheetBuilder {
 public:
  SheetBuilder(const SheetShape& shape, std::size_t maxRows, std::size_t sheetBytes);

  // Puts a non-empty text at row / column (0-based), growing rows as needed;
  // an empty text is skipped, so rows end at their last non-empty cell and no
  // empty row trails the last one that holds a text. Throws UserError.
  void Put(std::size_t row, std::size_t column, std::string text);

  // Lets the cells take memory in proportion to bytes of the sheet, as the
  // sheet is read piece by piece.
  void SetSheetBytes(std::size_t sheetBytes);

  SheetRows Take();

 private:
  SheetShape shape_;
  std::size_t maxRows_;
  std::size_t slotBudget_;  // cells and rows that may be made, empty ones included
  std::size_t slots_ = 0;
  std::size_t textBudget_;  // the bytes the texts may take beyond their cells
  std::size_t textBytes_ = 0;
  SheetRows rows_;
};

}  // namespace orvanel
