// Placeholders until the .xlsx and .xls backends exist.
#include "shell/table_io.h"
#include "workbook_backends.h"

namespace orvanel {

// The parameters are unnamed because none is used: each of these four functions throws at once, so
// a file already at the path is left untouched.
void WriteXlsx(const std::string&, const SheetRows&) { throw UserError("Формат .xlsx пока не поддерживается."); }
SheetRows ReadXlsx(const std::string&) { throw UserError("Формат .xlsx пока не поддерживается."); }
void WriteXls(const std::string&, const SheetRows&) { throw UserError("Формат .xls пока не поддерживается."); }
SheetRows ReadXls(const std::string&) { throw UserError("Формат .xls пока не поддерживается."); }

}  // namespace orvanel
