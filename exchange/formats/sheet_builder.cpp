#include "sheet_builder.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "shell/user_error.h"
#include "tables/ui_text.h"

namespace orvanel {

namespace {

// Any sheet may pad this many cells (32 MB of empty texts); beyond it, one
// cell or row for every byte of the sheet.
constexpr std::size_t kFreeSlots = std::size_t{1} << 20;
// A sheet no wider than this may fill every row of its format, however
// few its bytes: no table kind is wider, and spreadsheet programs write
// rows that repeat (an .ods row repeated down the sheet) or stand far
// below the others in a few bytes. Its cells are bounded by the format's
// rows times its columns, not by how the file counts them.
constexpr std::size_t kWholeSheetColumns = 16;

// The cells and rows any sheet of the shape may make.
std::size_t FreeSlots(const SheetShape& shape, std::size_t maxRows) {
  if (shape.columns > kWholeSheetColumns) return kFreeSlots;
  return std::max(kFreeSlots, maxRows * (shape.columns + 1));
}

// Any sheet's texts may take this much; beyond it, this many bytes for
// every byte of the sheet.
constexpr std::size_t kFreeTextBytes = std::size_t{128} << 20;
constexpr std::size_t kTextBytesPerSheetByte = 16;

// What a text costs beyond the cell that holds it: nothing while it fits
// in the cell itself.
std::size_t TextBytes(std::size_t size) { return size < sizeof(std::string) / 2 ? 0 : size + 1; }

// The product is capped at SIZE_MAX instead of wrapping. The floor holds up to 8 MiB of sheet; a
// 10 MiB sheet gets 160 MiB.
std::size_t TextBudgetFor(std::size_t sheetBytes) {
  const std::size_t scaled =
      sheetBytes > SIZE_MAX / kTextBytesPerSheetByte ? SIZE_MAX : kTextBytesPerSheetByte * sheetBytes;
  return std::max(kFreeTextBytes, scaled);
}

std::string Place(std::size_t row, std::size_t column) {
  return Tr("строка {0}, столбец {1}", row + 1, column + 1);
}

}  // namespace

SheetLimits::SheetLimits(const SheetShape& shape, std::size_t maxRows, std::size_t sheetBytes)
    : shape_(shape),
      maxRows_(maxRows),
      freeSlots_(FreeSlots(shape, maxRows)),
      slotBudget_(std::max(freeSlots_, sheetBytes)),
      textBudget_(TextBudgetFor(sheetBytes)) {}

bool SheetLimits::Admits(std::size_t row, std::size_t column) const {
  if (row >= maxRows_) throw UserError(Tr("{0}: в листе не больше {1} строк.", Place(row, column), maxRows_));
  if (column >= shape_.columns) {
    if (shape_.dropWider) return false;
    throw UserError(
        Tr("{0}: ячейка правее последнего, {1}-го столбца таблицы.", Place(row, column), shape_.columns));
  }
  return true;
}

void SheetLimits::Charge(std::size_t row, std::size_t column, std::size_t grown, std::size_t textSize) {
  // Subtracting keeps the test from overflowing however far the cell is; the count stays within
  // its budget, as budgets only grow.
  if (grown > slotBudget_ - slots_)
    throw UserError(
        Tr("{0}: ячейка так далеко от остальных, что лист не поместился бы в память; "
           "удалите пустые строки и столбцы перед ней.",
           Place(row, column)));
  const std::size_t textBytes = TextBytes(textSize);
  if (textBytes > textBudget_ - textBytes_)
    throw UserError(
        Tr("{0}: тексты листа заняли бы в памяти больше {1} МБ — во много раз больше самого файла "
           "(один длинный текст повторён во множестве ячеек?); такой лист не читается.",
           Place(row, column), textBudget_ >> 20));
  // Counted only after both checks pass, so a refused cell leaves both totals unchanged.
  slots_ += grown;
  textBytes_ += textBytes;
}

void SheetLimits::SetSheetBytes(std::size_t sheetBytes) {
  slotBudget_ = std::max(slotBudget_, std::max(freeSlots_, sheetBytes));
  textBudget_ = std::max(textBudget_, TextBudgetFor(sheetBytes));
}

SheetBuilder::SheetBuilder(const SheetShape& shape, std::size_t maxRows, std::size_t sheetBytes)
    : limits_(shape, maxRows, sheetBytes) {}

void SheetBuilder::Put(std::size_t row, std::size_t column, std::string text) {
  // An empty text returns before Admits, so an empty cell outside the shape raises no error.
  if (text.empty() || !limits_.Admits(row, column)) return;
  // In an empty builder, a text at row 2, column 3 adds 3 rows and 4 cells, so 7 is charged.
  std::size_t grown = 0;
  if (rows_.size() <= row) grown += row + 1 - rows_.size();
  const std::size_t width = row < rows_.size() ? rows_[row].size() : 0;
  if (width <= column) grown += column + 1 - width;
  limits_.Charge(row, column, grown, text.size());
  if (rows_.size() <= row) rows_.resize(row + 1);
  auto& cells = rows_[row];
  if (cells.size() <= column) cells.resize(column + 1);
  cells[column] = std::move(text);
}

SheetRows SheetBuilder::Take() { return std::move(rows_); }

SheetRowStream::SheetRowStream(const SheetShape& shape, std::size_t maxRows, std::size_t sheetBytes,
                               SheetRowSink sink)
    : limits_(shape, maxRows, sheetBytes), sink_(std::move(sink)) {}

void SheetRowStream::PutText(std::size_t row, std::size_t column, std::string_view text) {
  if (text.empty() || !limits_.Admits(row, column)) return;
  if (row + 1 < rows_) throw SheetRowsOutOfOrder();
  std::size_t grown = 0;
  if (rows_ <= row) grown += row + 1 - rows_;
  const std::size_t width = row + 1 == rows_ ? row_.size() : 0;
  if (width <= column) grown += column + 1 - width;
  limits_.Charge(row, column, grown, text.size());
  if (rows_ <= row) {
    // HandRow leaves row_ empty, so the loop below can send it as each blank row. With rows_ at 2
    // and a cell in row 5, row 1 goes out, then blank rows 2 to 4, and rows_ becomes 6.
    if (rows_ > 0) HandRow();
    // The rows between are empty.
    for (; rows_ < row; ++rows_) sink_(row_, 0);
    rows_ = row + 1;
  }
  while (row_.size() <= column) {
    if (spare_.empty()) {
      row_.emplace_back();
    } else {
      row_.push_back(std::move(spare_.back()));
      spare_.pop_back();
    }
  }
  row_[column].assign(text);
}

void SheetRowStream::HandRow() {
  sink_(row_, 0);
  // Cells are cleared before they are kept, since PutText takes them back as the empty padding of
  // a later row.
  while (!row_.empty()) {
    row_.back().clear();
    spare_.push_back(std::move(row_.back()));
    row_.pop_back();
  }
}

void SheetRowStream::Finish() {
  if (rows_ > 0) HandRow();
}

}  // namespace orvanel
