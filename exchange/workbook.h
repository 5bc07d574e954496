#pragma once
// Spreadsheet workbooks: the first sheet of a .xls (BIFF8), .xlsx or .csv
// file as rows of UTF-8 texts. One backend per format.

#include <optional>
#include <string>
#include <vector>

namespace orvanel {

using SheetRows = std::vector<std::vector<std::string>>;  // UTF-8 cell texts, row by row

enum class WorkbookFormat { Xls, Xlsx, Csv };

// The format named by a path's extension (".xls", ".xlsx", ".csv", in any
// letter case); empty for any other name.
std::optional<WorkbookFormat> FormatOfName(const std::string& path);

// Writes rows as the only sheet of a new workbook at path, every cell as a
// text. The file is replaced whole or not at all. Throws UserError.
void WriteWorkbook(const std::string& path, WorkbookFormat format, const SheetRows& rows);

// The cells of the first sheet as texts: an empty cell is an empty text, a
// whole number its decimal digits. Trailing empty cells of a row may be left
// out. Throws UserError when the file cannot be read.
SheetRows ReadWorkbook(const std::string& path, WorkbookFormat format);

}  // namespace orvanel
