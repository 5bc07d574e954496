#pragma once
// .xls workbooks: BIFF8 records in a compound document. The reader takes a
// file's bytes and throws UserError naming no file; ReadWorkbook adds it.

#include <string>

#include "sheet.h"
#include "tables/container.h"

namespace orvanel {

void WriteXls(const std::string& path, const SheetSource& source);
SheetRows ReadXlsBytes(const Bytes& file, const SheetShape& shape = {});

}  // namespace orvanel
