#pragma once
// A small writer of .xls files: BIFF8 records in an OLE2 compound document,
// one worksheet whose non-empty texts are text cells, every cell and column
// in the Text format.

#include <cstddef>

#include "sheet.h"
#include "tables/container.h"

namespace orvanel {

// The bytes of an .xls file holding the source's cells. Throws UserError
// (saying which limit, without a file name) when they exceed the limits
// of xls_workbook.h; too many rows or columns are refused before any cell is read.
Bytes Biff8Workbook(const SheetSource& source);

}  // namespace orvanel
