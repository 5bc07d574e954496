#pragma once
// .xlsx workbooks: written as a stream through our own zip writer, read
// with minizip as a stream, the parts never inflated whole: the sheet and
// its shared strings through our own XML scanner, the others through
// libexpat. The reader takes a file's
// bytes and throws UserError naming no file; ReadWorkbook adds it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "sheet.h"
#include "tables/container.h"

namespace orvanel {

// The largest sheet the format allows.
constexpr std::size_t kXlsxMaxRows = 1048576;
constexpr std::size_t kXlsxMaxColumns = 16384;
constexpr std::size_t kXlsxMaxTextUnits = 32767;  // UTF-16 code units of one cell

// No part of an .xlsx package is inflated past this many bytes.
constexpr std::uint64_t kXlsxPartLimit = std::uint64_t{1} << 30;

void WriteXlsx(const std::string& path, const SheetSource& source);
// The name of the workbook's first sheet. Throws UserError as ReadXlsxBytes does.
std::string ReadXlsxFirstSheetName(const Bytes& file);
SheetRows ReadXlsxBytes(const Bytes& file, const SheetShape& shape = {},
                        std::uint64_t inflateLimit = kXlsxPartLimit);
// The same rows handed to row as they are read, only the row being read
// held; restart is told when they must come again from the first.
void ReadXlsxRows(const Bytes& file, const SheetShape& shape, const SheetRowSink& row,
                  const SheetRestart& restart);

}  // namespace orvanel
