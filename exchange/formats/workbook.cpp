#include "workbook.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "csv_sheet.h"
#include "ods_workbook.h"
#include "shell/file_read.h"
#include "xls_workbook.h"
#include "xlsx_workbook.h"

namespace orvanel {
namespace {

// The readers that gather a whole sheet before they can give its rows.
template <SheetRows (*gather)(const Bytes&, const SheetShape&)>
void HandRows(const Bytes& file, const SheetShape& shape, const SheetRowSink& row, const SheetRestart&) {
  // The gathered rows live until the loop ends; 0 stands for no line number.
  for (const auto& cells : gather(file, shape)) row(cells, 0);
}

void ReadCsv(const Bytes& file, const SheetShape& shape, const SheetRowSink& row, const SheetRestart&) {
  ReadCsvBytes(file, shape, row);
}

bool EndsWithNoCase(const std::string& text, const char* end) {
  const std::size_t length = std::strlen(end);
  if (text.size() < length) return false;
  // Only the path's character is lowered, so the table's extensions must be in lower case. The
  // length check above keeps the start of the compared range inside the text.
  return std::equal(
      end, end + length, text.end() - static_cast<std::ptrdiff_t>(length),
      [](char wanted, char got) { return std::tolower(static_cast<unsigned char>(got)) == wanted; });
}

}  // namespace

const std::vector<WorkbookFormat>& WorkbookFormats() {
  static const std::vector<WorkbookFormat> formats = {
      {".xls", "*.xls", HandRows<ReadXlsBytes>, WriteXls, ReadXlsFirstSheetName},
      {".xlsx", "*.xlsx", ReadXlsxRows, WriteXlsx, ReadXlsxFirstSheetName},
      {".ods", "*.ods", ReadOdsRows, WriteOds, ReadOdsFirstSheetName},
      {".csv", "*.csv", ReadCsv, WriteCsv, nullptr, nullptr, ','},
      {".csv", "*.csv", ReadCsv, WriteSemicolonCsv, nullptr, kSemicolonCsvDescription, ';'},
  };
  return formats;
}

const WorkbookFormat* FormatOfName(const std::string& path) {
  // The dot is compared too, so "a.xlsx" does not match ".xls": its last four characters are
  // "xlsx".
  for (const WorkbookFormat& format : WorkbookFormats())
    if (EndsWithNoCase(path, format.extension)) return &format;
  return nullptr;
}

bool NamedByExtension(const WorkbookFormat& format) { return FormatOfName(format.extension) == &format; }

const WorkbookFormat* FormatWithSeparator(const WorkbookFormat& format, char separator) {
  for (const WorkbookFormat& other : WorkbookFormats())
    if (std::strcmp(other.extension, format.extension) == 0 && other.separator == separator && separator != 0)
      return &other;
  return nullptr;
}

std::string FormatExtensionsText(const std::string& lastJoint) {
  std::vector<const char*> extensions;
  for (const WorkbookFormat& format : WorkbookFormats())
    if (NamedByExtension(format)) extensions.push_back(format.extension);
  std::string text;
  for (std::size_t i = 0; i < extensions.size(); ++i) {
    if (i > 0) text += i + 1 == extensions.size() ? " " + lastJoint + " " : ", ";
    text += extensions[i];
  }
  return text;
}

const WorkbookFormat& FormatOfNameOrFirst(const std::string& path) {
  const WorkbookFormat* format = FormatOfName(path);
  return format ? *format : WorkbookFormats().front();
}

void WriteWorkbook(const std::string& path, const WorkbookFormat& format, const SheetSource& source) {
  format.write(path, source);
}

void WriteWorkbook(const std::string& path, const WorkbookFormat& format, const SheetRows& rows) {
  // The temporary source only refers to rows and lasts until write returns.
  format.write(path, RowsSource(rows));
}

void ReadWorkbookRows(const std::string& path, const WorkbookFormat& format, const SheetShape& shape,
                      const SheetRowSink& row, const SheetRestart& restart) {
  // The callers name the sheet in their messages, so the reasons stand alone.
  format.read(ReadWholeFile(path), shape, row, restart);
}

std::string FirstSheetName(const std::string& path, const WorkbookFormat& format) {
  // A format without sheet names gives an empty name without its file being opened.
  return format.firstSheetName ? format.firstSheetName(ReadWholeFile(path)) : std::string();
}

SheetRows ReadWorkbook(const std::string& path, const WorkbookFormat& format, const SheetShape& shape) {
  SheetRows rows;
  // Clearing on restart drops the rows already gathered, which would otherwise appear twice.
  ReadWorkbookRows(
      path, format, shape,
      [&rows](const std::vector<std::string>& cells, std::size_t) { rows.push_back(cells); },
      [&rows] { rows.clear(); });
  return rows;
}

}  // namespace orvanel
