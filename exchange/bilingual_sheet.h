#pragma once
// A table's texts as a bilingual sheet, the form translators keep in a
// spreadsheet: one row a text, «key | column | original | translation |
// limit», under a header row of those names. Read back, the sheet is a
// translation catalog like a PO file's, taken in with the same checks.

#include <string>

#include "exchange/formats/sheet.h"
#include "po_file.h"
#include "po_translation.h"
#include "tables/cell_table.h"
#include "tables/file_kind.h"

namespace orvanel {

// The header row's names, the same in every language.
extern const char* const kBilingualHeader[5];

// The sheet of table's texts, header first; with translated, a table of the
// same kind, the translation column holds its text where it differs.
SheetRows BilingualSheet(const FileKind& kind, const CellTable& table, const CellTable* translated = nullptr);

// Whether the first row of a sheet is a bilingual sheet's header.
bool IsBilingualHeader(const std::vector<std::string>& row);

// The sheet's rows as a catalog whose entries' lines are the sheet's row
// numbers from 1; refused with a UserError when its first row is no
// bilingual header.
PoCatalog BilingualCatalog(const FileKind& kind, const SheetRows& rows);

}  // namespace orvanel
