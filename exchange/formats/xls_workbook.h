#pragma once
// .xls workbooks: BIFF8 records in a compound document. The reader takes a
// file's bytes and throws UserError naming no file; ReadWorkbook adds it.

#include <cstddef>
#include <string>
#include <vector>

#include "sheet.h"
#include "tables/container.h"

namespace orvanel {

// The largest sheet the format allows.
constexpr std::size_t kXlsMaxRows = 65536;
constexpr std::size_t kXlsMaxColumns = 256;
constexpr std::size_t kXlsMaxTextUnits = 32767;  // UTF-16 code units of one cell, as spreadsheets allow
static_assert(kWidestSheet <= kXlsMaxColumns, "every table kind fits a .xls sheet");

void WriteXls(const std::string& path, const SheetSource& source);
SheetRows ReadXlsBytes(const Bytes& file, const SheetShape& shape = {});
// The name of the workbook's first worksheet. Throws UserError as ReadXlsBytes does.
std::string ReadXlsFirstSheetName(const Bytes& file);

// Whether file starts as a compound document (the container of .xls files,
// and of packages encrypted with a password).
bool IsCompoundDocument(const Bytes& file);
// The names of the streams at the top of a compound document. Throws
// UserError when file is none.
std::vector<std::string> CompoundStreamNames(const Bytes& file);
// The bytes of the stream of that name at the top of a compound document;
// empty when there is none. Throws UserError as CompoundStreamNames does.
Bytes CompoundStreamBytes(const Bytes& file, const std::string& name);

}  // namespace orvanel
