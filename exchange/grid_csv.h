#pragma once
// A Grid as CSV rows and back: one CSV record per Grid row but the blank last
// one, columns 0 to the kind's last column, hidden columns included, no row
// of titles.

#include <functional>
#include <ostream>
#include <string>

#include "shell/L_view.h"
#include "tables/file_kind.h"

namespace orvanel {

std::string DumpCsv(const Grid& grid, const FileKind& kind);
// The same text written to out part by part, so that it is never held
// whole; stops at the first write that fails.
void DumpCsv(const Grid& grid, const FileKind& kind, std::ostream& out);

// Writes rows 0 to RowCount() - 2 of grid, cells 0 to columns - 1, as CSV
// lines of UTF-8 (as CsvLine gives the converted cells) to out, a part of
// many lines at a time; rowDone is told after each row. Stops at the first
// write that fails.
void WriteCsvRows(std::ostream& out, const CellTable& grid, int columns,
                  const std::function<void(int row)>& rowDone);
// Lays grid out as kind and fills it from the CSV text, ending with a blank
// row. Throws UserError for a record with more fields than the kind has
// columns, or a character cp1251 lacks, naming the 1-based record and column.
void ImportCsv(const std::string& text, const FileKind& kind, Grid& grid);

}  // namespace orvanel
