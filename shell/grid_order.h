#pragma once
// The order of a table's rows by one column, as a click on the column's
// title sorts the view: numbers by their value (decimal cells as decimal,
// hexadecimal cells such as colours and ids as hexadecimal), texts by a
// collation key made once per row. Cells of a number column that hold no
// number follow the numbers, as texts. Rows whose cells are equal keep
// their order, both ways.
//
// The collation: letters by the alphabet whatever their case (Cyrillic
// first, ё after е, then Latin), a run of digits by its value, any other
// character before digits and letters; texts equal so far are ordered by
// their bytes (capitals first). The keys are sorted by a radix sort, so
// the time grows with the rows and their text alone: no comparison
// converts or allocates.

#include <vector>

#include "tables/cell_table.h"
#include "tables/file_kind.h"

namespace orvanel {

// Rows 0 to RowCount() - 2 of table (the blank last row is left out),
// ordered by the cells of column, which are of form.
std::vector<int> SortedRows(const CellTable& table, int column, CellForm form, bool descending);

}  // namespace orvanel
