#pragma once
// The texts of the spreadsheet commands' progress display.

#include <string>

#include "tables/ui_text.h"

namespace orvanel {

// Russian, to be shown through Tr.
inline constexpr const char* kWorking = TrNoop("Работаю....");

// "Работаю....  Обработано записей: 3 из 7" after row 2 of 7 (rows from 0).
inline std::string RowsDoneText(int row, int rowsInAll) {
  return Tr("Работаю....  Обработано записей: {0} из {1}", row + 1, rowsInAll);
}

}  // namespace orvanel
