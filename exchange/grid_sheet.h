#pragma once
// The Grid as the rows of a sheet, as the export writes them: one sheet row
// per Grid row but the last, columns 0 to the last column (hidden ones
// included), every cell as UTF-8 text, no row of titles.

#include <string>

#include "tables/cell_table.h"
#include "workbook.h"

namespace orvanel {

// The sheet rows of grid, with the progress text of each row.
SheetRows GridToSheet(const CellTable& grid, int lastColumn, Progress& progress);

// Writes the same rows as a .csv workbook at path, converted straight from
// the cells and a part at a time: the UTF-8 BOM, then one CSV line a row.
void WriteGridCsv(const CellTable& grid, int lastColumn, const std::string& path, Progress& progress);

// Writes grid's sheet rows as a workbook of format at path, with the
// export's progress from start to end. Throws UserError when writing fails.
void ExportGrid(const CellTable& grid, int lastColumn, const std::string& path, WorkbookFormat format,
                Progress& progress);

}  // namespace orvanel
