#pragma once
// A Grid as CSV rows and back: one CSV record per Grid row but the blank last
// one, columns 0 to the kind's last column, hidden columns included, no row
// of titles.

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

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
// Lays grid out as kind and fills it from the bytes of a CSV file as people
// make them (the encoding and the separator are found as csv.h says), ending
// with a blank row; a header row and empty lines at the end are left out.
// Throws UserError naming the 1-based record and the column of what cannot
// be taken. Returns the record of Grid row 0.
int ImportCsv(std::string_view bytes, const FileKind& kind, Grid& grid);

}  // namespace orvanel
