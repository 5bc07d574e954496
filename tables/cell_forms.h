#pragma once
// The text forms in which numbers stand in cells, and the checked reading of
// a row's cells by writers. Hex digits are written in upper case and read in
// either case.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "cell_table.h"
#include "container.h"

namespace orvanel {

std::string FormatDecimalByte(std::uint8_t value);
// The 32-bit value as a signed decimal number.
std::string FormatDecimalDword(std::uint32_t value);
// Eight hex digits, most significant first.
std::string FormatHexDword(std::uint32_t value);
// Two hex digits per byte, in the given order.
std::string FormatHexBytes(const std::uint8_t* bytes, std::size_t count);

// 0 to 255, plain decimal digits.
std::optional<std::uint8_t> ParseDecimalByte(std::string_view text);
// -2147483648 to 4294967295: decimal digits with an optional minus sign,
// stored as 32-bit two's complement.
std::optional<std::uint32_t> ParseDecimalDword(std::string_view text);
// Exactly eight hex digits.
std::optional<std::uint32_t> ParseHexDword(std::string_view text);
// Exactly two hex digits per byte.
std::optional<Bytes> ParseHexBytes(std::string_view text, std::size_t count);
// Between minDigits and maxDigits hex digits, as an unsigned number.
std::optional<std::uint32_t> ParseHexNumber(std::string_view text, std::size_t minDigits,
                                            std::size_t maxDigits);

// A cell (or, with column -1, a whole record) that cannot be written. The
// problem is a short Russian phrase that the shell completes with the row,
// the column title and the text.
class CellError : public std::runtime_error {
 public:
  CellError(int atRow, int atColumn, std::string cellText, std::string what)
      : std::runtime_error(what),
        row(atRow),
        column(atColumn),
        text(std::move(cellText)),
        problem(std::move(what)) {}
  int row;
  int column;
  std::string text;     // cp1251
  std::string problem;  // UTF-8
};

// The cells of one row as a writer reads them: each accessor throws CellError
// naming the row and column when the text does not fit the field.
class RowCells {
 public:
  RowCells(const CellTable& grid, int row) : grid_(grid), row_(row) {}

  int row() const { return row_; }
  // Views of the grid's text, valid while the grid does not change.
  std::string_view Text(int column) const { return grid_.CellRef(column, row_); }
  std::uint8_t DecimalByte(int column) const;
  std::uint32_t DecimalDword(int column) const;
  std::uint32_t HexDword(int column) const;
  Bytes HexBytes(int column, std::size_t count) const;
  std::uint32_t HexNumber(int column, std::size_t minDigits, std::size_t maxDigits) const;
  // A text for a field that holds at most maxChars characters.
  std::string_view LimitedText(int column, std::size_t maxChars) const;
  std::string_view LenText(int column) const { return LimitedText(column, kMaxLenStringChars); }
  std::string_view CompactText(int column) const { return LimitedText(column, kMaxCompactStringChars); }

  [[noreturn]] void Fail(int column, const std::string& problem) const;

 private:
  const CellTable& grid_;
  int row_;
};

}  // namespace orvanel
