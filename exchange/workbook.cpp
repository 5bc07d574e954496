/*
 * Chooses a workbook format from a file name and sends reading and writing to the code for that
 * format. CSV is handled here in memory, while .xlsx and .xls go to their own backends. A
 * SheetSource is first copied into whole rows and then takes the same path as ready rows.
 */
#include "workbook.h"

#include <algorithm>
#include <cctype>

#include "csv.h"
#include "shell/file_io.h"
#include "shell/user_error.h"
#include "workbook_backends.h"

namespace orvanel {
namespace {

// Only text is lowercased, so end must already be in lower case: "A.XLS" matches ".xls", but
// nothing would match ".XLS".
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

// Rows may differ in length: with rows of 3 and 1 cells, column 2 of the second gives an empty
// text. A row past the end makes at() throw std::out_of_range.
void RowsSource::CellText(std::size_t row, std::size_t column, std::string& text) const {
  const auto& cells = rows_.at(row);
  if (column < cells.size())
    text = cells[column];
  else
    text.clear();
}

void WriteWorkbook(const std::string& path, WorkbookFormat format, const SheetSource& source) {
  // The backends still take whole rows.
  SheetRows rows(source.RowCount());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    rows[r].resize(source.ColumnCount());
    for (std::size_t c = 0; c < rows[r].size(); ++c) source.CellText(r, c, rows[r][c]);
  }
  WriteWorkbook(path, format, rows);
}

void WriteWorkbook(const std::string& path, WorkbookFormat format, const SheetRows& rows) {
  switch (format) {
    case WorkbookFormat::Csv: {
      std::string text = kUtf8Bom;  // lets spreadsheet programs see the encoding
      for (const auto& row : rows) text += CsvLine(row);
      WriteFileAtomically(path, Bytes(text.begin(), text.end()));
      return;
    }
    case WorkbookFormat::Xlsx:
      return WriteXlsx(path, rows);
    case WorkbookFormat::Xls:
      return WriteXls(path, rows);
  }
}

SheetRows ReadWorkbook(const std::string& path, WorkbookFormat format) {
  switch (format) {
    case WorkbookFormat::Csv: {
      // The bytes reach ParseCsv unchanged, including the byte order mark that WriteWorkbook puts
      // first.
      const Bytes bytes = ReadWholeFile(path);
      return ParseCsv(std::string(bytes.begin(), bytes.end()));
    }
    case WorkbookFormat::Xlsx:
      return ReadXlsx(path);
    case WorkbookFormat::Xls:
      return ReadXls(path);
  }
  return {};
}

}  // namespace orvanel
