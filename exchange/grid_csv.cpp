#include "grid_csv.h"

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string_view>
#include <vector>

#include "csv.h"
#include "grid_sheet.h"
#include "tables/unicode.h"

namespace orvanel {

namespace {

// Writes a cp1251 cell as one UTF-8 CSV field at to, exactly as
// CsvField(Cp1251ToUtf8(cell)) gives it. to needs room for MaxCsvField bytes.
char* WriteCsvField(char* to, std::string_view cell) {
  // The bytes that call for quotes are ASCII, the same in cp1251 and UTF-8.
  if (!CsvNeedsQuotes(cell)) return WriteCp1251AsUtf8(to, cell);
  *to++ = '"';
  std::size_t start = 0;
  for (std::size_t quote = cell.find('"'); quote != std::string_view::npos; quote = cell.find('"', start)) {
    to = WriteCp1251AsUtf8(to, cell.substr(start, quote + 1 - start));
    *to++ = '"';  // an inner quote is doubled
    start = quote + 1;
  }
  to = WriteCp1251AsUtf8(to, cell.substr(start));
  *to++ = '"';
  return to;
}

// The room WriteCsvField needs for a cell of n characters, with the
// separator after it: the converted text (a quote's three bytes hold it
// doubled), two quotes around, one comma or line end.
constexpr std::size_t MaxCsvField(std::size_t n) { return MaxUtf8OfCp1251(n) + 3; }

// Appends row's cells 0 to columns - 1 as one CSV line; cells holds the
// row's texts meanwhile.
void AppendCsvRow(std::string& out, const CellTable& grid, int row, std::vector<std::string_view>& cells) {
  std::size_t room = 0;
  for (std::size_t c = 0; c < cells.size(); ++c) {
    cells[c] = grid.CellRef(static_cast<int>(c), row);
    room += MaxCsvField(cells[c].size());
  }
  const std::size_t start = out.size();
  out.resize(start + room);
  char* to = out.data() + start;
  for (std::size_t c = 0; c < cells.size(); ++c) {
    if (c > 0) *to++ = ',';
    to = WriteCsvField(to, cells[c]);
  }
  *to++ = '\n';
  out.resize(static_cast<std::size_t>(to - out.data()));
}

}  // namespace

void WriteCsvRows(std::ostream& out, const CellTable& grid, int columns,
                  const std::function<void(int row)>& rowDone) {
  // Rows are gathered into parts of about this size and written a part at a time.
  constexpr std::size_t kPart = std::size_t{1} << 20;
  std::string part;
  part.reserve(kPart);
  std::vector<std::string_view> cells(static_cast<std::size_t>(std::max(columns, 0)));
  for (int row = 0; row + 1 < grid.RowCount() && out; ++row) {
    AppendCsvRow(part, grid, row, cells);
    if (part.size() >= kPart) {
      out.write(part.data(), static_cast<std::streamsize>(part.size()));
      if (!out) return;  // a failed write ends the dump; the caller reports it
      part.clear();
    }
    rowDone(row);
  }
  if (out) out.write(part.data(), static_cast<std::streamsize>(part.size()));
}

void DumpCsv(const Grid& grid, const FileKind& kind, std::ostream& out) {
  WriteCsvRows(out, grid, static_cast<int>(kind.columns.size()), [](int) {});
}

std::string DumpCsv(const Grid& grid, const FileKind& kind) {
  std::ostringstream text;
  DumpCsv(grid, kind, text);
  return std::move(text).str();
}

int ImportCsv(std::string_view bytes, const FileKind& kind, Grid& grid) {
  SheetImport import(kind, grid);
  ParseCsvFileLines(bytes, kind.columns.size(), false,
                    [&import](const CsvRow& record, std::size_t line) { import.Add(record, line); });
  return import.FirstSheetRow();
}

}  // namespace orvanel
