#include "csv_sheet.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "csv.h"
#include "shell/file_save.h"
#include "tables/unicode.h"

namespace orvanel {
namespace {

// Writes a cell as one UTF-8 CSV field at to, exactly as CsvField gives
// the cell's UTF-8 text; put(to, part) writes a part of the cell as UTF-8
// and returns the end. to needs room for MaxCsvField bytes.
template <typename Put>
char* WriteCsvField(char* to, std::string_view cell, char separator, const Put& put) {
  // The bytes that call for quotes are ASCII, the same in cp1251 and UTF-8.
  if (!CsvNeedsQuotes(cell, separator)) return put(to, cell);
  *to++ = '"';
  std::size_t start = 0;
  for (std::size_t quote = cell.find('"'); quote != std::string_view::npos; quote = cell.find('"', start)) {
    to = put(to, cell.substr(start, quote + 1 - start));
    *to++ = '"';  // an inner quote is doubled
    start = quote + 1;
  }
  to = put(to, cell.substr(start));
  *to++ = '"';
  return to;
}

char* PutCp1251(char* to, std::string_view cp1251) { return WriteCp1251AsUtf8(to, cp1251); }
char* PutUtf8(char* to, std::string_view utf8) { return std::copy(utf8.begin(), utf8.end(), to); }

// The room WriteCsvField needs for a cp1251 cell of n characters, with the
// separator after it: the converted text (a quote's three bytes hold it
// doubled), two quotes around, one separator or line end; and for a UTF-8
// cell of n bytes (each quote doubled).
constexpr std::size_t MaxCsvField(std::size_t n) { return MaxUtf8OfCp1251(n) + 3; }
constexpr std::size_t MaxUtf8CsvField(std::size_t n) { return 2 * n + 3; }

// Appends a row as one CSV line: the cells the source holds as cp1251
// converted straight into out, the others asked as UTF-8 into texts (one
// for each column) meanwhile.
void AppendRow(std::string& out, const SheetSource& source, std::size_t row, const std::vector<bool>& cp1251,
               std::vector<std::string_view>& cells, std::vector<std::string>& texts, char separator) {
  std::size_t room = 0;
  for (std::size_t c = 0; c < cells.size(); ++c) {
    if (cp1251[c]) {
      cells[c] = source.Cp1251Cell(row, c);
      room += MaxCsvField(cells[c].size());
    } else {
      source.CellText(row, c, texts[c]);
      cells[c] = texts[c];
      room += MaxUtf8CsvField(cells[c].size());
    }
  }
  const std::size_t start = out.size();
  out.resize(start + room);
  char* to = out.data() + start;
  for (std::size_t c = 0; c < cells.size(); ++c) {
    if (c > 0) *to++ = separator;
    to = cp1251[c] ? WriteCsvField(to, cells[c], separator, PutCp1251)
                   : WriteCsvField(to, cells[c], separator, PutUtf8);
  }
  *to++ = '\n';
  out.resize(static_cast<std::size_t>(to - out.data()));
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
  std::vector<bool> cp1251(columns);
  for (std::size_t c = 0; c < columns; ++c) cp1251[c] = source.HoldsCp1251(c);
  std::string part;
  part.reserve(kPart);
  std::vector<std::string_view> cells(columns);
  std::vector<std::string> texts(columns);
  for (std::size_t row = 0; row < source.RowCount() && out; ++row) {
    AppendRow(part, source, row, cp1251, cells, texts, separator);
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
