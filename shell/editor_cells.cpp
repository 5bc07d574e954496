// The editor's commands on the cells the view shows: copy, cut, paste and
// clear of the selected cells, the row commands, go to a row, and find and
// replace. Rows the view does not show (a filter hides them) and columns of
// no width are never touched.
#include <algorithm>
#include <string>
#include <vector>

#include "Editor.h"
#include "tables/cell_encoding.h"
#include "tables/memory_hint.h"
#include "tables/ui_text.h"

namespace orvanel {
namespace {

constexpr const char* kNotFound = TrNoop("Не найдено");
constexpr const char* kReplacementLacks = TrNoop("В замене есть символ, которого нет в кодировке cp1251");

// Whether one of columns can hold text: where none can, as in a table of
// cp1251 columns only, a replacement cp1251 lacks is refused at once.
bool AnyColumnHolds(const Grid& grid, const std::vector<int>& columns, const std::string& text) {
  return std::any_of(columns.begin(), columns.end(),
                     [&](int column) { return TextToCell(grid.Encoding(column), text).has_value(); });
}

std::string PasteDoesNotFit(std::size_t rows, std::size_t columns, std::size_t droppedRows,
                            std::size_t droppedColumns) {
  return Tr(
      "Вставка не выполнена: в буфере обмена {0} × {1}, и от текущей ячейки до края таблицы "
      "не поместились бы строк: {2}, столбцов: {3}. Выберите ячейку выше или левее.",
      CountText(rows, kRowForms), CountText(columns, kColumnForms), droppedRows, droppedColumns);
}

}  // namespace

std::vector<int> Editor::ShownRowsFrom(int row) const {
  std::vector<int> rows = window_.ShownRows().value_or(AllRows(grid_));
  const auto at = std::find(rows.begin(), rows.end(), row);
  rows.erase(rows.begin(), at);
  return rows;
}

std::vector<int> Editor::SelectedShownRows() const {
  const std::vector<CellPos> cells = window_.SelectedCells();
  if (cells.empty()) {
    // No selection the view knows of: the Grid's own, else the cursor's row.
    std::vector<int> rows = SelectedRows(grid_);
    if (rows.empty() && window_.CurrentCell().row >= 0) rows.push_back(window_.CurrentCell().row);
    return rows;
  }
  std::vector<int> rows;
  rows.reserve(cells.size());
  for (const CellPos& cell : cells) rows.push_back(cell.row);
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

CellBlock Editor::SelectionBlock() const {
  std::vector<CellPos> cells = window_.SelectedCells();
  if (cells.empty() && window_.CurrentCell().row >= 0) cells.push_back(window_.CurrentCell());
  return BlockOfCells(grid_, cells, window_.ShownRows().value_or(AllRows(grid_)));
}

void Editor::Copy() {
  const CellBlock block = SelectionBlock();
  if (!block.rows.empty()) window_.SetClipboardText(CopyBlock(grid_, block));
}

void Editor::Cut() {
  if (!IsEditable()) return;
  Copy();
  Clear();
}

void Editor::Clear() {
  if (IsEditable()) EditCells(ClearBlock(SelectionBlock()));
}

std::vector<int> Editor::PasteRows(int from, std::size_t count) const {
  // Down the rows the view shows; no more rows than the text fills, so that
  // the time of a paste does not grow with the table below it.
  std::vector<int> rows;
  const int blankRow = grid_.RowCount() - 1;
  if (const auto shown = window_.ShownRows()) {
    for (auto at = std::find(shown->begin(), shown->end(), from); at != shown->end() && rows.size() < count;
         ++at)
      if (*at != blankRow) rows.push_back(*at);
  } else {
    for (int row = from; row < blankRow && rows.size() < count; ++row) rows.push_back(row);
  }
  return rows;
}

void Editor::Paste() {
  const CellPos current = window_.CurrentCell();
  if (!IsEditable() || current.row < 0) return;
  const std::string text = window_.ClipboardText();
  const TextRows pasted = DecodeTsv(text);
  if (pasted.empty()) return;
  std::size_t width = 0;
  for (const auto& row : pasted) width = std::max(width, row.size());
  std::vector<int> rows = PasteRows(current.row, pasted.size());
  std::vector<int> columns;
  for (int c : VisibleColumns(grid_))
    if (c >= current.column) columns.push_back(c);
  const std::size_t droppedColumns = width > columns.size() ? width - columns.size() : 0;
  const std::size_t missingRows = pasted.size() > rows.size() ? pasted.size() - rows.size() : 0;
  // A paste goes in whole or not at all; a kind that takes new records
  // gets the rows it needs.
  if (droppedColumns > 0 || (missingRows > 0 && !currentKind_->canAddRow))
    throw UserError(
        PasteDoesNotFit(pasted.size(), width, currentKind_->canAddRow ? 0 : missingRows, droppedColumns));
  if (missingRows == 0) {
    EditCells(PasteChanges(grid_, text, rows, columns));
    return;
  }
  // Checked before any row is added, so that a refused text adds none.
  PasteChanges(grid_, text, {}, columns);
  const int firstNew = grid_.RowCount() - 1;  // the blank last row takes the first of them
  AppendRowsWith(static_cast<int>(missingRows), [&] {
    for (std::size_t i = 0; i < missingRows; ++i) rows.push_back(firstNew + static_cast<int>(i));
    return PasteChanges(grid_, text, rows, columns);
  });
}

void Editor::GoToRow() {
  if (!currentKind_) return;
  const auto answer =
      window_.AskText(Tr("Перейти к строке"), Tr("Номер строки, или «=» и значение первого столбца:"));
  if (!answer || answer->empty()) return;
  int row = -1;
  if ((*answer)[0] == '=') {
    const auto value = TextToCell(grid_.Encoding(0), answer->substr(1));
    for (int r = 0; value && r < grid_.RowCount() - 1 && row < 0; ++r)
      if (grid_.CellRef(0, r) == *value) row = r;
  } else if (answer->find_first_not_of("0123456789") == std::string::npos && answer->size() < 10) {
    const int number = std::stoi(*answer);
    if (number >= 1 && number <= grid_.RowCount()) row = number - 1;
  }
  if (row < 0) throw UserError(Tr("Строка «{0}» не найдена.", *answer));
  window_.RevealCell(std::max(window_.CurrentCell().column, 0), row);
}

std::string Editor::FindCellCommand(const FindRequest& request) {
  window_.CommitPendingEdit();
  const TextMatcher matcher(request.text, request.matchCase);
  if (!currentKind_ || matcher.Empty()) return Tr(kNotFound);
  const auto found =
      FindCell(grid_, window_.ShownRows().value_or(AllRows(grid_)), SearchColumns(grid_, request.allColumns),
               matcher, window_.CurrentCell(), request.up);
  if (!found) return Tr(kNotFound);
  window_.FocusCell(found->cell.column, found->cell.row);
  if (!found->wrapped) return {};
  return request.up ? Tr("Поиск продолжен с конца таблицы") : Tr("Поиск продолжен с начала таблицы");
}

std::string Editor::FindAllCommand(const FindRequest& request) {
  window_.CommitPendingEdit();
  const TextMatcher matcher(request.text, request.matchCase);
  if (!currentKind_ || matcher.Empty()) return Tr(kNotFound);
  const std::vector<int> columns = SearchColumns(grid_, request.allColumns);
  const int blankRow = grid_.RowCount() - 1;
  std::vector<CellPos> found;
  for (int row : window_.ShownRows().value_or(AllRows(grid_))) {
    if (row == blankRow) continue;
    for (int column : columns)
      if (matcher.Contains(grid_.CellRef(column, row), grid_.Encoding(column)))
        found.push_back({column, row});
  }
  if (found.empty()) return Tr(kNotFound);
  window_.SelectCells(found);
  return Tr("Найдено ячеек: {0}", found.size());
}

std::string Editor::ReplaceCommand(const FindRequest& request, const std::string& replacement) {
  window_.CommitPendingEdit();
  const CellPos cell = window_.CurrentCell();
  const std::vector<int> columns = SearchColumns(grid_, request.allColumns);
  if (!AnyColumnHolds(grid_, columns, replacement)) return Tr(kReplacementLacks);
  const bool searched = std::find(columns.begin(), columns.end(), cell.column) != columns.end();
  const TextMatcher matcher(request.text, request.matchCase);
  if (!matcher.Empty() && searched && cell.row >= 0 && cell.row < grid_.RowCount() - 1) {
    const TextEncoding encoding = grid_.Encoding(cell.column);
    const std::string_view current = grid_.CellRef(cell.column, cell.row);
    if (matcher.Contains(current, encoding)) {
      const auto with = TextToCell(encoding, replacement);
      if (!with) return Tr(kReplacementLacks);
      int count = 0;
      EditCell(cell.column, cell.row, matcher.ReplaceAll(current, encoding, *with, count));
    }
  }
  return FindCellCommand(request);
}

std::string Editor::ReplaceAllCommand(const FindRequest& request, const std::string& replacement) {
  window_.CommitPendingEdit();
  const std::vector<int> columns = SearchColumns(grid_, request.allColumns);
  if (!AnyColumnHolds(grid_, columns, replacement)) return Tr(kReplacementLacks);
  const TextMatcher matcher(request.text, request.matchCase);
  if (!currentKind_ || matcher.Empty()) return Tr(kNotFound);
  const std::vector<int> rows = window_.ShownRows().value_or(AllRows(grid_));
  // A match in a column that cannot hold the replacement refuses it before
  // any cell changes.
  if (!ReplacementFits(grid_, rows, columns, matcher, replacement)) return Tr(kReplacementLacks);
  // The rows are replaced a few thousand at a time into one edit, whose kept
  // texts are deflated as they come: the replace of a whole table never
  // holds every changed cell twice.
  constexpr std::size_t kRowsAtOnce = 4096;
  int count = 0;
  GridEdit edit;
  {
    Grid::BulkChange bulk(grid_);
    for (std::size_t first = 0; first < rows.size(); first += kRowsAtOnce) {
      const auto begin = rows.begin() + static_cast<std::ptrdiff_t>(first);
      const std::vector<int> part(
          begin, begin + static_cast<std::ptrdiff_t>(std::min(kRowsAtOnce, rows.size() - first)));
      int inPart = 0;
      const std::vector<CellChange> changes =
          ReplaceAllChanges(grid_, part, columns, matcher, replacement, inPart).value();
      count += inPart;
      if (IsEditable()) AddChanges(edit, changes, true);
    }
  }
  RecordCells(std::move(edit));
  // The changes' texts were many small blocks, copied into the history and
  // freed by now; a large replace gives them back rather than keep them.
  constexpr int kLargeReplace = 100000;
  if (count >= kLargeReplace) ReturnFreedMemory();
  return count == 0 ? std::string(Tr(kNotFound)) : Tr("Заменено: {0}", count);
}

}  // namespace orvanel
