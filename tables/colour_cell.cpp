/*
 * Turns "AARRGGBB" cells into colour numbers and back; 0x00BBGGRR values hold the pairs in the
 * opposite order to the cell.
 */
#include "colour_cell.h"

#include <cstdio>

#include "cell_forms.h"

namespace orvanel {

std::optional<std::uint32_t> SwatchRgb(std::string_view cell) {
  const auto argb = ParseHexDword(cell);
  if (!argb) return std::nullopt;
  return *argb & 0xFFFFFFu;
}

std::optional<std::uint32_t> ColourOfCell(const std::string& cell) {
  std::string digits;
  // "FF112233" gives "33", "22", "11", so 0x332211; a pair that starts past the end is skipped.
  for (std::size_t start : {6u, 4u, 2u})
    if (start < cell.size()) digits += cell.substr(start, 2);
  if (digits.empty()) return std::nullopt;
  return ParseHexNumber(digits, 1, 6);
}

std::string ColourCellText(std::uint32_t bgr) {
  char text[9];
  std::snprintf(text, sizeof text, "FF%02X%02X%02X", bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
  return text;
}

}  // namespace orvanel
