#pragma once
// A small reader of BIFF records: the cells of the first worksheet of a
// workbook stream, as an .xls file holds it inside its compound document
// (Excel 97 and later, and Excel 5.0/95 with its 8-bit texts).

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "sheet.h"
#include "tables/container.h"

namespace orvanel {

// The first worksheet of stream (the bytes of the workbook stream) as
// texts: shared strings, labels, rich strings, numbers (RK, MULRK, NUMBER),
// booleans and errors, and the cached results of formulas. Every length and
// index is checked against the bytes there are. A sheet of Excel 2.x to 4.0
// is refused with advice to save it anew. Throws UserError whose message
// names no file.
SheetRows ReadBiff8Stream(const Bytes& stream, const SheetShape& shape);
// The name of the stream's first worksheet (empty when it has none).
std::string ReadBiff8FirstSheetName(const Bytes& stream);

// Of the names of a compound document's streams, the one that holds the
// workbook: "Workbook" (Excel 97 and later) in any letter case, else "Book"
// (Excel 5.0/95) in any letter case; empty when there is neither.
std::optional<std::size_t> WorkbookStreamIndex(const std::vector<std::string>& names);

// Whether file starts as a sheet of Excel 2.x to 4.0, which is its records
// alone with no compound document around them.
bool IsBareOldSheet(const Bytes& file);

}  // namespace orvanel
