#pragma once
// The .xlsx and .xls backends behind WriteWorkbook and ReadWorkbook.

#include <string>

#include "workbook.h"

namespace orvanel {

void WriteXlsx(const std::string& path, const SheetRows& rows);
SheetRows ReadXlsx(const std::string& path);
void WriteXls(const std::string& path, const SheetRows& rows);
SheetRows ReadXls(const std::string& path);

}  // namespace orvanel
