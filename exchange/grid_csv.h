#pragma once
// A Grid as CSV rows and back: one CSV record per Grid row but the blank last
// one, columns 0 to the kind's last column, hidden columns included, no row
// of titles.

#include <string>

#include "shell/L_view.h"
#include "tables/file_kind.h"

namespace orvanel {

std::string DumpCsv(const Grid& grid, const FileKind& kind);
// Appends row's cells 0 to columns - 1 as one CSV line of UTF-8, as
// CsvLine gives the converted cells.
void AppendCsvRow(std::string& out, const CellTable& grid, int row, int columns);
// Reserves room in out for every row of grid as AppendCsvRow writes them.
void ReserveCsv(std::string& out, const CellTable& grid, int columns);
// Lays grid out as kind and fills it from the CSV text, ending with a blank
// row. Throws UserError for a record with more fields than the kind has
// columns, or a character cp1251 lacks, naming the 1-based record and column.
void ImportCsv(const std::string& text, const FileKind& kind, Grid& grid);

}  // namespace orvanel
