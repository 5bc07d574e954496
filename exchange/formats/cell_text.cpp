/*
 * Turns a double into cell text and builds the message that refuses a formula without a stored
 * value.
 */
#include "cell_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "tables/ui_text.h"

namespace orvanel {

std::string NumberText(double value) {
  constexpr double kExactLimit = 9007199254740992.0;  // 2^53: every whole number up to it is exact
  // Without this branch 100000 would leave to_chars as "1e+05"; negative zero passes here and
  // becomes "0".
  if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) <= kExactLimit)
    return std::to_string(static_cast<std::int64_t>(value));
  // A double's shortest form takes at most 24 characters, so it fits.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string FormulaWithoutValueMessage(const std::string& sheet, std::size_t row, std::size_t column) {
  return Tr(
      "лист «{0}», строка {1}, столбец {2}: формула без сохранённого значения. Откройте книгу в программе "
      "электронных таблиц и сохраните её — тогда в файле будут и значения формул.",
      sheet, row + 1, column + 1);
}

}  // namespace orvanel
