#include "sheet_builder.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "shell/user_error.h"

namespace orvanel {

namespace {

// A row or a cell, empty or not, counts as this much.
constexpr std::size_t kSlotBytes = sizeof(std::string);
// Any sheet may take this much (a million empty cells); beyond it, this
// many bytes for every byte of the sheet.
constexpr std::size_t kFreeBytes = (std::size_t{1} << 20) * kSlotBytes;
constexpr std::size_t kBytesPerSheetByte = 16;

// What a text costs beyond the cell that holds it: nothing while it fits
// in the cell itself.
std::size_t TextBytes(const std::string& text) {
  return text.size() < sizeof(std::string) / 2 ? 0 : text.size() + 1;
}

std::string Place(std::size_t row, std::size_t column) {
  return "строка " + std::to_string(row + 1) + ", столбец " + std::to_string(column + 1);
}

}  // namespace

std::size_t SheetBuilder::BudgetFor(std::size_t sheetBytes) {
  return std::max(kFreeBytes,
                  sheetBytes > SIZE_MAX / kBytesPerSheetByte ? SIZE_MAX : kBytesPerSheetByte * sheetBytes);
}

SheetBuilder::SheetBuilder(const SheetShape& shape, std::size_t maxRows, std::size_t sheetBytes)
    : shape_(shape), maxRows_(maxRows), budget_(BudgetFor(sheetBytes)) {}

void SheetBuilder::Put(std::size_t row, std::size_t column, std::string text) {
  if (text.empty()) return;
  if (row >= maxRows_)
    throw UserError(Place(row, column) + ": в листе не больше " + std::to_string(maxRows_) + " строк.");
  if (column >= shape_.columns) {
    if (shape_.dropWider) return;
    throw UserError(Place(row, column) + ": ячейка правее последнего, " + std::to_string(shape_.columns) +
                    "-го столбца таблицы.");
  }
  std::size_t grown = 0;
  if (rows_.size() <= row) grown += (row + 1 - rows_.size()) * kSlotBytes;
  const std::size_t width = row < rows_.size() ? rows_[row].size() : 0;
  if (width <= column) grown += (column + 1 - width) * kSlotBytes;
  if (grown > budget_ - taken_)
    throw UserError(Place(row, column) +
                    ": ячейка так далеко от остальных, что лист не поместился бы в память; "
                    "удалите пустые строки и столбцы перед ней.");
  const std::size_t textBytes = TextBytes(text);
  if (textBytes > budget_ - taken_ - grown)
    throw UserError(Place(row, column) + ": тексты листа заняли бы в памяти больше " +
                    std::to_string(budget_ >> 20) +
                    " МБ — во много раз больше самого файла (один длинный текст повторён во множестве "
                    "ячеек?); такой лист не читается.");
  taken_ += grown + textBytes;
  if (rows_.size() <= row) rows_.resize(row + 1);
  auto& cells = rows_[row];
  if (cells.size() <= column) cells.resize(column + 1);
  cells[column] = std::move(text);
}

void SheetBuilder::SetSheetBytes(std::size_t sheetBytes) {
  budget_ = std::max(budget_, BudgetFor(sheetBytes));
}

SheetRows SheetBuilder::Take() { return std::move(rows_); }

}  // namespace orvanel
