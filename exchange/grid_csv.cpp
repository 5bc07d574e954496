#include "grid_csv.h"

#include <ostream>

#include "csv.h"
#include "shell/table_io.h"
#include "tables/unicode.h"

namespace orvanel {
namespace {

std::string ColumnName(const FileKind& kind, std::size_t column) {
  const std::string& title = kind.columns[column].title;
  return title.empty() ? std::to_string(column + 1) + " (без заголовка)" : "«" + title + "»";
}

// The CSV line of a row; fields holds one entry per column of the kind.
std::string RowLine(const Grid& grid, int row, CsvRow& fields) {
  for (std::size_t c = 0; c < fields.size(); ++c)
    fields[c] = Cp1251ToUtf8(grid.CellRef(static_cast<int>(c), row));
  return CsvLine(fields);
}

}  // namespace

std::string DumpCsv(const Grid& grid, const FileKind& kind) {
  std::string out;
  CsvRow fields(kind.columns.size());
  for (int row = 0; row + 1 < grid.RowCount(); ++row) out += RowLine(grid, row, fields);
  return out;
}

void DumpCsv(const Grid& grid, const FileKind& kind, std::ostream& out) {
  CsvRow fields(kind.columns.size());
  for (int row = 0; row + 1 < grid.RowCount() && out; ++row) out << RowLine(grid, row, fields);
}

void ImportCsv(const std::string& text, const FileKind& kind, Grid& grid) {
  const std::vector<CsvRow> records = ParseCsv(text);
  PrepareGrid(grid, kind);
  for (std::size_t r = 0; r < records.size(); ++r) {
    const CsvRow& fields = records[r];
    const std::string where = "Строка " + std::to_string(r + 1);
    if (fields.size() > kind.columns.size())
      throw UserError(where + ": полей " + std::to_string(fields.size()) + ", а в таблице «" + kind.fileName +
                      "» столбцов " + std::to_string(kind.columns.size()) + ".");
    const int row = static_cast<int>(r);
    for (std::size_t c = 0; c < fields.size(); ++c) {
      auto cell = Utf8ToCp1251(fields[c]);
      if (!cell)
        throw UserError(where + ", столбец " + ColumnName(kind, c) +
                        ": текст содержит символ, которого нет в кодировке cp1251.");
      grid.SetCellText(static_cast<int>(c), row, *cell);
    }
    grid.InsertRow(std::string(), row + 1);
  }
}

}  // namespace orvanel
