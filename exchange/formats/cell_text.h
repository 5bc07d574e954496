#pragma once
// Cell texts shared by the workbook readers.

#include <cstddef>
#include <string>

namespace orvanel {

// A number as a cell text: a whole number within ±2^53 as its decimal digits
// ("1001"), any other value in the shortest form that reads back as the same
// double ("1.5", "0.1", "1e+300").
std::string NumberText(double value);

// The refusal of a formula whose result the program that wrote the book did
// not store (some libraries write formulas alone), at the 0-based row and
// column of the named sheet.
std::string FormulaWithoutValueMessage(const std::string& sheet, std::size_t row, std::size_t column);

}  // namespace orvanel
