#include "csv_sheet.h"

#include <string_view>
#include <vector>

#include "csv.h"
#include "shell/file_save.h"
#include "tables/unicode.h"

namespace orvanel {
namespace {

// Writes a cp1251 cell as one UTF-8 CSV field at to, exactly as
// CsvField(Cp1251ToUtf8(cell)) gives it. to needs room for MaxCsvField bytes.
char* WriteCp1251CsvField(char* to, std::string_view cell, char separator) {
  // The bytes that call for quotes are ASCII, the same in cp1251 and UTF-8.
  if (!CsvNeedsQuotes(cell, separator)) return WriteCp1251AsUtf8(to, cell);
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

// The room WriteCp1251CsvField needs for a cell of n characters, with the
// separator after it: the converted text (a quote's three bytes hold it
// doubled), two quotes around, one separator or line end.
constexpr std::size_t MaxCsvField(std::size_t n) { return MaxUtf8OfCp1251(n) + 3; }

// Appends a row of cp1251 cells as one CSV line, converted straight into
// out; cells holds the row's texts meanwhile.
void AppendCp1251Row(std::string& out, const SheetSource& source, std::size_t row,
                     std::vector<std::string_view>& cells, char separator) {
  std::size_t room = 0;
  for (std::size_t c = 0; c < cells.size(); ++c) {
    cells[c] = source.Cp1251Cell(row, c);
    room += MaxCsvField(cells[c].size());
  }
  const std::size_t start = out.size();
  out.resize(start + room);
  char* to = out.data() + start;
  for (std::size_t c = 0; c < cells.size(); ++c) {
    if (c > 0) *to++ = separator;
    to = WriteCp1251CsvField(to, cells[c], separator);
  }
  *to++ = '\n';
  out.resize(static_cast<std::size_t>(to - out.data()));
}

// Appends a row of UTF-8 cells as one CSV line; cell holds each text meanwhile.
void AppendUtf8Row(std::string& out, const SheetSource& source, std::size_t row, std::size_t columns,
                   std::string& cell, char separator) {
  for (std::size_t c = 0; c < columns; ++c) {
    if (c > 0) out += separator;
    source.CellText(row, c, cell);
    AppendCsvField(out, cell, separator);
  }
  out += '\n';
}

}  // namespace

void ReadCsvText(std::string_view bytes, const SheetShape& shape, const SheetRowSink& row) {
  // Fields past the shape's columns are refused or dropped as the record is
  // read, as the other readers do with cells.
  ParseCsvFileLines(bytes, shape.columns, shape.dropWider, row);
}

void ReadCsvBytes(const Bytes& file, const SheetShape& shape, const SheetRowSink& row) {
  ReadCsvText(std::string_view(reinterpret_cast<const char*>(file.data()), file.size()), shape, row);
}

void WriteCsvLines(std::ostream& out, const SheetSource& source, char separator) {
  // Rows are gathered into parts of about this size and written a part at a time.
  constexpr std::size_t kPart = std::size_t{1} << 20;
  const std::size_t columns = source.ColumnCount();
  const bool cp1251 = source.HoldsCp1251();
  std::string part;
  part.reserve(kPart);
  std::vector<std::string_view> cells(columns);
  std::string cell;
  for (std::size_t row = 0; row < source.RowCount() && out; ++row) {
    if (cp1251)
      AppendCp1251Row(part, source, row, cells, separator);
    else
      AppendUtf8Row(part, source, row, columns, cell, separator);
    if (part.size() >= kPart) {
      out.write(part.data(), static_cast<std::streamsize>(part.size()));
      if (!out) return;  // a failed write ends the text; the caller reports it
      part.clear();
    }
    source.RowWritten(row);
  }
  if (out) out.write(part.data(), static_cast<std::streamsize>(part.size()));
}

void WriteCsv(const std::string& path, const SheetSource& source, char separator) {
  WriteFileStreamed(path, [&](std::ostream& out) {
    out << kUtf8Bom;
    WriteCsvLines(out, source, separator);
  });
}

void WriteCsv(const std::string& path, const SheetSource& source) { WriteCsv(path, source, ','); }

void WriteSemicolonCsv(const std::string& path, const SheetSource& source) { WriteCsv(path, source, ';'); }

}  // namespace orvanel
