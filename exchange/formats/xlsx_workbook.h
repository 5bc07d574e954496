#pragma once
// The .xlsx and .xls backends behind WriteWorkbook and ReadWorkbook. The
// readers take a file's bytes and throw UserError naming no file;
// ReadWorkbook adds it.

#include <cstdint>
#include <string>

#include "tables/container.h"
#include "workbook.h"

namespace orvanel {

// No part of an .xlsx package is inflated past this many bytes.
constexpr std::uint64_t kXlsxPartLimit = std::uint64_t{1} << 30;

void WriteXlsx(const std::string& path, const SheetSource& source);
SheetRows ReadXlsxBytes(const Bytes& file, const SheetShape& shape = {},
                        std::uint64_t inflateLimit = kXlsxPartLimit);
void WriteXls(const std::string& path, const SheetSource& source);
SheetRows ReadXlsBytes(const Bytes& file, const SheetShape& shape = {});

}  // namespace orvanel
