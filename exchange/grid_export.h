#pragma once
// The Grid written out: one sheet row per Grid row but the blank last one,
// columns 0 to the last column (hidden ones included), every cell as UTF-8
// text, no row of titles.

#include <ostream>
#include <string>
#include <vector>

#include "exchange/formats/workbook.h"
#include "shell/L_view.h"
#include "tables/cell_table.h"
#include "tables/file_kind.h"

namespace orvanel {

// Writes grid's sheet rows, columns 0 to lastColumn, each cell in its
// encoding in columns, as a workbook of format at path, with the export's
// progress from start to end; columnPixels are the columns' widths (a
// default for those it does not name). Throws UserError when writing fails.
// sheetName, when given, names the sheet (as SheetSource::SheetName allows).
void ExportGrid(const CellTable& grid, const std::vector<ColumnSpec>& columns, int lastColumn,
                const std::string& path, const WorkbookFormat& format, Progress& progress,
                std::vector<int> columnPixels = {}, const std::string& sheetName = {});
// The same with kind's columns and widths, on a sheet named after the kind,
// so that an import can tell the kind from the workbook alone.
void ExportGrid(const Grid& grid, const FileKind& kind, const std::string& path, const WorkbookFormat& format,
                Progress& progress);

// The rows as CSV lines with the kind's columns, as a .csv export writes
// them but without the BOM: the text, or written to out part by part so that
// it is never held whole (stopping at the first write that fails).
std::string DumpCsv(const Grid& grid, const FileKind& kind);
void DumpCsv(const Grid& grid, const FileKind& kind, std::ostream& out);

}  // namespace orvanel
