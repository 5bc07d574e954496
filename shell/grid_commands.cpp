#include "grid_commands.h"

#include <algorithm>

#include "tables/cell_encoding.h"
#include "tables/cell_forms.h"
#include "tables/ui_text.h"
#include "user_error.h"

namespace orvanel {

std::vector<int> SelectedRows(const Grid& grid) {
  std::vector<int> rows;
  for (int r = 0; r < grid.RowCount(); ++r)
    if (grid.IsSelected(r)) rows.push_back(r);
  if (rows.empty() && grid.FocusedRow() >= 0) rows.push_back(grid.FocusedRow());
  return rows;
}

std::vector<int> VisibleColumns(const Grid& grid) {
  std::vector<int> columns;
  for (int c = 0; c < grid.ColumnCount(); ++c)
    if (grid.Column(c).width > 0) columns.push_back(c);
  return columns;
}

std::vector<int> SearchColumns(const Grid& grid, bool allColumns) {
  std::vector<int> columns = VisibleColumns(grid);
  constexpr int kSearchedColumns = 5;
  // The list is ascending, so a binary search finds the cut: visible columns 0, 2, 4, 5, 7 become
  // 0, 2, 4.
  if (!allColumns)
    columns.erase(std::lower_bound(columns.begin(), columns.end(), kSearchedColumns), columns.end());
  return columns;
}

CellBlock BlockOfCells(const Grid& grid, const std::vector<CellPos>& cells,
                       const std::vector<int>& rowOrder) {
  // With 5 rows the records are 0 to 3. An empty grid gives -2, which no row passes.
  const int lastRecordRow = grid.RowCount() - 2;
  // Rows and columns are marked apart, so the block is always a full rectangle: cells at row 0,
  // column 1 and row 2, column 3 also bring in row 0, column 3 and row 2, column 1.
  std::vector<bool> rowTaken(static_cast<std::size_t>(std::max(grid.RowCount(), 0)));
  std::vector<bool> columnTaken(static_cast<std::size_t>(grid.ColumnCount()));
  for (const CellPos& cell : cells) {
    if (cell.row < 0 || cell.row > lastRecordRow || cell.column < 0 || cell.column >= grid.ColumnCount())
      continue;
    rowTaken[static_cast<std::size_t>(cell.row)] = true;
    columnTaken[static_cast<std::size_t>(cell.column)] = true;
  }
  CellBlock block;
  for (int row : rowOrder)
    if (row >= 0 && row <= lastRecordRow && rowTaken[static_cast<std::size_t>(row)])
      block.rows.push_back(row);
  for (int column : VisibleColumns(grid))
    if (columnTaken[static_cast<std::size_t>(column)]) block.columns.push_back(column);
  // When only hidden columns were selected, the rows go too, so a copy gives no empty lines.
  if (block.columns.empty()) block.rows.clear();
  return block;
}

std::string CopyBlock(const Grid& grid, const CellBlock& block) {
  TextRows rows;
  for (int row : block.rows) {
    std::vector<std::string> cells;
    for (int column : block.columns)
      cells.push_back(CellToUtf8(grid.Encoding(column), grid.CellRef(column, row)));
    rows.push_back(std::move(cells));
  }
  return EncodeTsv(rows);
}

std::vector<CellChange> ClearBlock(const CellBlock& block) {
  std::vector<CellChange> changes;
  for (int row : block.rows)
    for (int column : block.columns) changes.push_back({column, row, {}, {}});
  return changes;
}

std::vector<CellChange> PasteChanges(const Grid& grid, std::string_view utf8, const std::vector<int>& rows,
                                     const std::vector<int>& columns) {
  const TextRows pasted = DecodeTsv(utf8);
  // A range is a rectangle: spreadsheet programs leave out the empty cells
  // at the end of a row, which still empty the cells they land on.
  std::size_t width = 0;
  for (const auto& row : pasted) width = std::max(width, row.size());
  std::vector<CellChange> changes;
  for (std::size_t r = 0; r < pasted.size() && r < rows.size(); ++r) {
    if (rows[r] < 0 || rows[r] >= grid.RowCount() - 1) break;
    for (std::size_t c = 0; c < width && c < columns.size(); ++c) {
      auto text = TextToCell(grid.Encoding(columns[c]), c < pasted[r].size() ? pasted[r][c] : std::string());
      if (!text)
        throw UserError(
            Tr("Вставка отменена: в строке {0} текста есть символ, которого нет в кодировке cp1251; "
               "таблица не может его хранить.",
               r + 1));
      changes.push_back({columns[c], rows[r], {}, std::move(*text)});
    }
  }
  return changes;
}

std::optional<std::vector<CellChange>> ReplaceAllChanges(const Grid& grid, const std::vector<int>& rows,
                                                         const std::vector<int>& columns,
                                                         const TextMatcher& matcher,
                                                         const std::string& replacement, int& count) {
  count = 0;
  const std::optional<std::string> cp1251 = TextToCell(TextEncoding::Cp1251, replacement);
  const std::optional<std::string> utf16 = TextToCell(TextEncoding::Utf16, replacement);
  std::vector<CellChange> changes;
  for (int row : rows) {
    if (row < 0 || row >= grid.RowCount() - 1) continue;
    for (int column : columns) {
      const TextEncoding encoding = grid.Encoding(column);
      const std::string_view cell = grid.CellRef(column, row);
      if (!matcher.Contains(cell, encoding)) continue;
      const std::optional<std::string>& with = encoding == TextEncoding::Cp1251 ? cp1251 : utf16;
      if (!with) return std::nullopt;
      int inCell = 0;
      changes.push_back({column, row, {}, matcher.ReplaceAll(cell, encoding, *with, inCell)});
      count += inCell;
    }
  }
  return changes;
}

bool ReplacementFits(const Grid& grid, const std::vector<int>& rows, const std::vector<int>& columns,
                     const TextMatcher& matcher, const std::string& replacement) {
  std::vector<int> refusing;  // the columns that cannot hold it
  for (int column : columns)
    if (!TextToCell(grid.Encoding(column), replacement)) refusing.push_back(column);
  if (refusing.empty()) return true;
  for (int row : rows) {
    if (row < 0 || row >= grid.RowCount() - 1) continue;
    for (int column : refusing)
      if (matcher.Contains(grid.CellRef(column, row), grid.Encoding(column))) return false;
  }
  return true;
}

std::vector<int> AllRows(const Grid& grid) {
  std::vector<int> rows(static_cast<std::size_t>(std::max(grid.RowCount(), 0)));
  for (std::size_t r = 0; r < rows.size(); ++r) rows[r] = static_cast<int>(r);
  return rows;
}

GridEdit RemoveRows(Grid& grid, std::vector<int> rows) {
  GridEdit edit;
  edit.kind = GridEdit::Kind::RemoveRows;
  std::sort(rows.begin(), rows.end());
  // A row listed twice would otherwise be removed twice, the second time taking its neighbour.
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  for (int row : rows)
    if (row >= 0 && row < grid.RowCount() - 1) edit.rows.push_back(row);
  // All texts are copied before the first removal, while the indexes still fit the grid.
  for (int row : edit.rows) {
    std::vector<std::string> cells;
    cells.reserve(static_cast<std::size_t>(grid.ColumnCount()));
    for (int c = 0; c < grid.ColumnCount(); ++c) cells.emplace_back(grid.CellRef(c, row));
    edit.removed.push_back(std::move(cells));
  }
  // From the bottom up, so the indexes still to come stay valid: for rows 1 and 3, removing 1
  // first would make 3 mean the old row 4.
  for (auto it = edit.rows.rbegin(); it != edit.rows.rend(); ++it) grid.RemoveRow(*it);
  return edit;
}

void RestoreRows(Grid& grid, const GridEdit& edit) {
  // Ascending order puts each row back at its old index, since those above it are already in
  // place.
  for (std::size_t i = 0; i < edit.rows.size(); ++i) {
    const auto& cells = edit.removed[i];
    const int row = grid.InsertRow(cells.empty() ? std::string() : cells[0], edit.rows[i]);
    for (std::size_t c = 1; c < cells.size(); ++c)
      if (!cells[c].empty()) grid.SetCellText(static_cast<int>(c), row, cells[c]);
  }
}

}  // namespace orvanel
