#pragma once
// Finding the next row below the focused one whose first five columns hold
// a text.

#include <cstdint>
#include <optional>
#include <string>

#include "L_view.h"

namespace orvanel {

// The first row after the focused row (from row 0 when none is focused) in
// which one of columns 0 to 4 contains text, compared byte for byte; -1
// when there is none or the text is empty. The search does not wrap.
int FindNextRow(const Grid& grid, const std::string& text);

// The colour a ColorText cell holds as 0x00BBGGRR: the digit pairs 7-8, 5-6
// and 3-4 read as one hex number (pairs past the end count as far as they
// go); empty when those digits are no hex number.
std::optional<std::uint32_t> ColourOfCell(const std::string& cell);
// "FF" and the red, green and blue of a 0x00BBGGRR colour in upper case.
std::string ColourCellText(std::uint32_t bgr);

}  // namespace orvanel
