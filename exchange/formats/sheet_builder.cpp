#include "sheet_builder.h"

#include <algorithm>
#include <utility>

#include "shell/user_error.h"

namespace orvanel {

namespace {

// Any sheet may pad this many cells (32 MB of empty texts); beyond it, one
// cell or row for every byte of the sheet.
constexpr std::size_t kFreeSlots = std::size_t{1} << 20;

}  // namespace

SheetBuilder::SheetBuilder(const SheetShape& shape, std::size_t maxRows, std::size_t sheetBytes)
    : shape_(shape), maxRows_(maxRows), slotBudget_(std::max(kFreeSlots, sheetBytes)) {}

void SheetBuilder::Put(std::size_t row, std::size_t column, std::string text) {
  if (text.empty()) return;
  if (row >= maxRows_)
    throw UserError(CellPlace(row, column) + ": в листе не больше " + std::to_string(maxRows_) + " строк.");
  if (column >= shape_.columns) {
    if (shape_.dropWider) return;
    throw UserError(CellPlace(row, column) + ": ячейка правее последнего, " + std::to_string(shape_.columns) +
                    "-го столбца таблицы.");
  }
  std::size_t grown = 0;
  if (rows_.size() <= row) grown += row + 1 - rows_.size();
  const std::size_t width = row < rows_.size() ? rows_[row].size() : 0;
  if (width <= column) grown += column + 1 - width;
  if (grown > slotBudget_ - slots_)
    throw UserError(CellPlace(row, column) +
                    ": ячейка так далеко от остальных, что лист не поместился бы в память; "
                    "удалите пустые строки и столбцы перед ней.");
  slots_ += grown;
  if (rows_.size() <= row) rows_.resize(row + 1);
  auto& cells = rows_[row];
  if (cells.size() <= column) cells.resize(column + 1);
  cells[column] = std::move(text);
}

void SheetBuilder::SetSheetBytes(std::size_t sheetBytes) { slotBudget_ = std::max(kFreeSlots, sheetBytes); }

SheetRows SheetBuilder::Take() { return std::move(rows_); }

}  // namespace orvanel
