#include "grid_csv.h"

#include <ostream>

#include "csv.h"
#include "grid_sheet.h"
#include "tables/unicode.h"

namespace orvanel {

namespace {

// Appends the CSV line of a Grid row; cell is scratch space.
void AppendRowLine(std::string& out, const Grid& grid, int row, int columns, std::string& cell) {
  for (int c = 0; c < columns; ++c) {
    if (c) out += ',';
    // The quoting needs only the ASCII bytes, which cp1251 and UTF-8 share.
    const std::string_view text = grid.CellRef(c, row);
    if (!CsvNeedsQuotes(text)) {
      AppendCp1251AsUtf8(out, text);
    } else {
      cell.clear();
      AppendCp1251AsUtf8(cell, text);
      AppendCsvField(out, cell);
    }
  }
  out += '\n';
}

}  // namespace

std::string DumpCsv(const Grid& grid, const FileKind& kind) {
  std::string out;
  std::string cell;
  const int columns = static_cast<int>(kind.columns.size());
  for (int row = 0; row + 1 < grid.RowCount(); ++row) AppendRowLine(out, grid, row, columns, cell);
  return out;
}

void DumpCsv(const Grid& grid, const FileKind& kind, std::ostream& out) {
  std::string line;
  std::string cell;
  const int columns = static_cast<int>(kind.columns.size());
  for (int row = 0; row + 1 < grid.RowCount() && out; ++row) {
    line.clear();
    AppendRowLine(line, grid, row, columns, cell);
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
  }
}

int ImportCsv(std::string_view bytes, const FileKind& kind, Grid& grid) {
  std::string converted;
  const std::string_view text = CsvTextAsUtf8(bytes, converted);
  CsvReading how;
  how.separator = DetectCsvSeparator(text, kind.columns.size());
  how.maxFields = kind.columns.size();
  SheetImport import(kind, grid);
  ParseCsv(text, how, [&import](const CsvRow& record) { import.Add(record); });
  return import.FirstSheetRow();
}

}  // namespace orvanel
