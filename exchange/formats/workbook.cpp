#include "workbook.h"

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string_view>

#include "csv.h"
#include "shell/file_io.h"
#include "shell/user_error.h"
#include "workbook_backends.h"

namespace orvanel {
namespace {

bool EndsWithNoCase(const std::string& text, const std::string& end) {
  if (text.size() < end.size()) return false;
  return std::equal(
      end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
      [](char wanted, char got) { return std::tolower(static_cast<unsigned char>(got)) == wanted; });
}

}  // namespace

std::optional<WorkbookFormat> FormatOfName(const std::string& path) {
  if (EndsWithNoCase(path, ".xlsx")) return WorkbookFormat::Xlsx;
  if (EndsWithNoCase(path, ".xls")) return WorkbookFormat::Xls;
  if (EndsWithNoCase(path, ".csv")) return WorkbookFormat::Csv;
  return std::nullopt;
}

RowsSource::RowsSource(const SheetRows& rows) : rows_(rows) {
  for (const auto& row : rows) columns_ = std::max(columns_, row.size());
}

void RowsSource::CellText(std::size_t row, std::size_t column, std::string& text) const {
  const auto& cells = rows_.at(row);
  if (column < cells.size())
    text = cells[column];
  else
    text.clear();
}

namespace {

// The source as CSV, written as it is read: a UTF-8 BOM (lets spreadsheet
// programs see the encoding), then a line for each row.
void WriteCsv(const std::string& path, const SheetSource& source) {
  WriteFileStreamed(path, [&](std::ostream& out) {
    std::string text = kUtf8Bom;
    CsvRow row(source.ColumnCount());
    constexpr std::size_t kChunk = 1 << 20;
    for (std::size_t r = 0; r < source.RowCount() && out; ++r) {
      for (std::size_t c = 0; c < row.size(); ++c) source.CellText(r, c, row[c]);
      AppendCsvLine(text, row);
      if (text.size() >= kChunk) {
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        text.clear();
      }
      source.RowWritten(r);
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  });
}

}  // namespace

void WriteWorkbook(const std::string& path, WorkbookFormat format, const SheetSource& source) {
  switch (format) {
    case WorkbookFormat::Csv:
      return WriteCsv(path, source);
    case WorkbookFormat::Xlsx:
      return WriteXlsx(path, source);
    case WorkbookFormat::Xls:
      return WriteXls(path, source);
  }
}

void WriteWorkbook(const std::string& path, WorkbookFormat format, const SheetRows& rows) {
  WriteWorkbook(path, format, RowsSource(rows));
}

SheetRows ReadWorkbook(const std::string& path, WorkbookFormat format, const SheetShape& shape) {
  // The callers name the sheet in their messages, so the reasons stand alone.
  const Bytes bytes = ReadWholeFile(path);
  switch (format) {
    case WorkbookFormat::Csv: {
      // Comma separated; fields past the shape's columns are refused or
      // dropped as the record is read, as the other readers do with cells.
      CsvReading how;
      how.maxFields = shape.columns;
      how.dropFurther = shape.dropWider;
      std::string storage;
      SheetRows rows;
      ParseCsv(
          CsvTextAsUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), storage),
          how, [&rows](const CsvRow& row) { rows.push_back(row); });
      return rows;
    }
    case WorkbookFormat::Xlsx:
      return ReadXlsxBytes(bytes, shape);
    case WorkbookFormat::Xls:
      return ReadXlsBytes(bytes, shape);
  }
  return {};
}

}  // namespace orvanel
