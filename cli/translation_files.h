#pragma once
// The PO side of export and import: a table's texts out to a translation
// file, and a translation file back into a table.

#include <string>

#include "arguments.h"
#include "exchange/formats/workbook.h"
#include "session.h"

namespace orvanel {

// Whether path names a gettext file (.po or .pot), which export and import
// treat as a translation rather than a sheet.
bool IsTranslationFile(const std::string& path);

// export TABLE OUT.po|OUT.pot [--translation TRANSLATED], or a bilingual
// sheet: export TABLE OUT.xlsx --bilingual [--translation TRANSLATED]
int RunTranslationExport(Session& session, const Arguments& arguments,
                         const WorkbookFormat* bilingual = nullptr);
// import IN.po OUT --into ORIGINAL, or a bilingual sheet for IN.po
int RunTranslationImport(Session& session, const Arguments& arguments);

}  // namespace orvanel
