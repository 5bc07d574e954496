#pragma once
// A small reader of BIFF8 records: the cells of the first worksheet of a
// Workbook stream, as an .xls file holds it inside its compound document.

#include "sheet.h"
#include "tables/container.h"

namespace orvanel {

// The first worksheet of stream (the bytes of the "Workbook" stream) as
// texts: shared strings, labels, rich strings, numbers (RK, MULRK, NUMBER),
// booleans and errors, and the cached results of formulas. Every length and
// index is checked against the bytes there are. Throws UserError whose
// message names no file.
SheetRows ReadBiff8Stream(const Bytes& stream, const SheetShape& shape);

}  // namespace orvanel
