#pragma once
// CSV as a workbook format: a sheet read with ParseCsvFile, and written as
// UTF-8 with a BOM (which lets spreadsheet programs see the encoding), a
// part of many lines at a time so that the text is never held whole.

#include <ostream>
#include <string>
#include <string_view>

#include "sheet.h"
#include "tables/container.h"

namespace orvanel {

// Hands every record of a CSV file's bytes to row, as ParseCsvFile reads
// them for shape's columns. Throws UserError naming no file.
void ReadCsvText(std::string_view bytes, const SheetShape& shape, const SheetRowSink& row);
void ReadCsvBytes(const Bytes& file, const SheetShape& shape, const SheetRowSink& row);

// Writes the source's rows as CSV lines to out, without a BOM, the fields
// joined by separator (quoted as CsvNeedsQuotes says for it); the source is
// told after each row. Stops at the first write that fails.
void WriteCsvLines(std::ostream& out, const SheetSource& source, char separator = ',');

// Writes the BOM and the source's lines as the file at path, replaced whole
// or not at all. Throws UserError.
void WriteCsv(const std::string& path, const SheetSource& source, char separator);
// The same with ',' and with ';', the separator of spreadsheet programs in
// locales whose decimal mark is a comma (Russian among them).
void WriteCsv(const std::string& path, const SheetSource& source);
void WriteSemicolonCsv(const std::string& path, const SheetSource& source);

}  // namespace orvanel
