#pragma once
// A Grid as CSV rows and back: one CSV record per Grid row but the blank last
// one, columns 0 to the kind's last column, hidden columns included, no row
// of titles.

#include <iosfwd>
#include <string>
#include <string_view>

#include "shell/L_view.h"
#include "tables/file_kind.h"

namespace orvanel {

std::string DumpCsv(const Grid& grid, const FileKind& kind);
// The same lines written to out one at a time, so that the text of the whole
// table is never held at once; stops at the first write that fails.
void DumpCsv(const Grid& grid, const FileKind& kind, std::ostream& out);

// Lays grid out as kind and fills it from the bytes of a CSV file as people
// make them (the encoding and the separator are found as csv.h says), ending
// with a blank row; a header row and empty lines at the end are left out.
// Throws UserError naming the 1-based record and the column of what cannot
// be taken. Returns the record of Grid row 0.
int ImportCsv(std::string_view bytes, const FileKind& kind, Grid& grid);

}  // namespace orvanel
