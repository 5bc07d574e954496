#include "grid_csv.h"

#include "csv.h"
#include "shell/table_io.h"
#include "tables/unicode.h"

namespace orvanel {
namespace {

std::string ColumnName(const FileKind& kind, std::size_t column) {
  const std::string& title = kind.columns[column].title;
  return title.empty() ? std::to_string(column + 1) + " (без заголовка)" : "«" + title + "»";
}

}  // namespace

std::string DumpCsv(const Grid& grid, const FileKind& kind) {
  std::string out;
  CsvRow fields(kind.columns.size());
  for (int row = 0; row + 1 < grid.RowCount(); ++row) {
    for (std::size_t c = 0; c < fields.size(); ++c)
      fields[c] = Cp1251ToUtf8(grid.CellRef(static_cast<int>(c), row));
    out += CsvLine(fields);
  }
  return out;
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
