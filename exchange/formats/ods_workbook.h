#pragma once
// .ods workbooks (the OpenDocument spreadsheet): written as a zip package
// streamed through minizip, read with minizip and the XML scanner as a
// stream, the parts never inflated whole. Texts take the format's own forms: a tab is
// <text:tab/>, a run of spaces <text:s/>, each line a paragraph; "_xHHHH_"
// is plain text. The writer refuses a control character other than tab and
// line feed, which the format cannot hold. The reader takes a file's bytes
// and throws UserError naming no file; ReadWorkbook adds it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "sheet.h"
#include "tables/container.h"

namespace orvanel {

// The largest sheet spreadsheet programs open.
constexpr std::size_t kOdsMaxRows = 1048576;
constexpr std::size_t kOdsMaxColumns = 16384;

// No part of an .ods package is inflated past this many bytes.
constexpr std::uint64_t kOdsPartLimit = std::uint64_t{1} << 30;

void WriteOds(const std::string& path, const SheetSource& source);
// The name of the first table of content.xml. Throws UserError as ReadOdsBytes does.
std::string ReadOdsFirstSheetName(const Bytes& file);
SheetRows ReadOdsBytes(const Bytes& file, const SheetShape& shape = {},
                       std::uint64_t inflateLimit = kOdsPartLimit);
// The same rows handed to row one by one as content.xml is read.
void ReadOdsRows(const Bytes& file, const SheetShape& shape, const SheetRowSink& row,
                 const SheetRestart& restart);

}  // namespace orvanel
