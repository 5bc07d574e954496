#pragma once
// The colour cells of the tables that have one (ColorText): "AARRGGBB" as
// eight hexadecimal digits, read for a swatch and for the colour dialog, and
// written from the colour chosen.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvanel {

// The colour of a ColorText for a swatch, 0xRRGGBB with the alpha dropped;
// nothing unless the cell is exactly eight hexadecimal digits.
std::optional<std::uint32_t> SwatchRgb(std::string_view cell);

// The colour a ColorText cell holds as 0x00BBGGRR: the digit pairs 7-8, 5-6
// and 3-4 read as one hex number (pairs past the end count as far as they
// go); empty when those digits are no hex number.
std::optional<std::uint32_t> ColourOfCell(const std::string& cell);

// "FF" and the red, green and blue of a 0x00BBGGRR colour in upper case.
std::string ColourCellText(std::uint32_t bgr);

}  // namespace orvanel
