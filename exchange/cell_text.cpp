/*
 * Turns numbers into cell texts and places texts in rows that grow on demand.
 */
#include "cell_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <utility>

namespace orvanel {

std::string NumberText(double value) {
  constexpr double kExactLimit = 9007199254740992.0;  // 2^53: every whole number up to it is exact
  // The checks also guard the cast, which is undefined for NaN, infinities and values beyond
  // int64_t; 3.0 gives "3".
  if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) <= kExactLimit)
    return std::to_string(static_cast<std::int64_t>(value));
  char buffer[32];
  // std::to_chars writes no terminating zero, so the text ends at result.ptr.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

void PutCell(SheetRows& rows, std::size_t row, std::size_t column, std::string text) {
  if (text.empty()) return;
  if (rows.size() <= row) rows.resize(row + 1);
  auto& cells = rows[row];
  if (cells.size() <= column) cells.resize(column + 1);
  cells[column] = std::move(text);
}

}  // namespace orvanel
