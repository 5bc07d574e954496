#pragma once
// Cell texts shared by the workbook readers.

#include <cstddef>
#include <string>

#include "workbook.h"

namespace orvanel {

// A number as a cell text: a whole number within ±2^53 as its decimal digits
// ("1001"), any other value in the shortest form that reads back as the same
// double ("1.5", "0.1", "1e+300").
std::string NumberText(double value);

// Puts a non-empty text at row / column, growing rows as needed; an empty
// text is skipped, so rows end at their last non-empty cell and no empty row
// trails the last one that holds a text.
void PutCell(SheetRows& rows, std::size_t row, std::size_t column, std::string text);

}  // namespace orvanel
