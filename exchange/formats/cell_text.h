#pragma once
// Cell texts shared by the workbook readers.

#include <string>

namespace orvanel {

// A number as a cell text: a whole number within ±2^53 as its decimal digits
// ("1001"), any other value in the shortest form that reads back as the same
// double ("1.5", "0.1", "1e+300").
std::string NumberText(double value);

}  // namespace orvanel
