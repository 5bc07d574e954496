#pragma once
// The texts of the spreadsheet commands' progress display.

#include <string>

namespace orvanel {

inline const char kWorking[] = "Работаю....";
// Followed by the rows done, " из " and the rows in all.
inline const char kRowsDone[] = "Работаю....  Обработано записей: ";

// "Работаю....  Обработано записей: 3 из 7" after row 2 of 7 (rows from 0).
inline std::string RowsDoneText(int row, int rowsInAll) {
  std::string text;
  text.reserve(sizeof kRowsDone + 32);  // one allocation for every row of an export
  text += kRowsDone;
  text += std::to_string(row + 1);
  text += " из ";
  text += std::to_string(rowsInAll);
  return text;
}

}  // namespace orvanel
