#include "grid_import.h"

#include <algorithm>
#include <optional>

#include "exchange/formats/csv.h"
#include "exchange/formats/csv_sheet.h"
#include "exchange/formats/workbook.h"
#include "sheet_messages.h"
#include "shell/file_read.h"
#include "shell/table_io.h"
#include "shell/table_messages.h"
#include "shell/user_error.h"
#include "tables/ui_text.h"

namespace orvanel {
namespace {

bool IsHeaderIn(UiLanguage language, const FileKind& kind, const std::vector<std::string>& cells) {
  bool titled = false;
  for (std::size_t c = 0; c < kind.columns.size(); ++c) {
    const std::string title = TrIn(language, kind.columns[c].title);
    titled = titled || !title.empty();
    if (title != (c < cells.size() ? cells[c] : std::string())) return false;
  }
  return titled;
}

// A row of the kind's column ids, as dump --header writes it.
bool IsIdHeader(const FileKind& kind, const std::vector<std::string>& cells) {
  for (std::size_t c = 0; c < kind.columns.size(); ++c)
    if (kind.columns[c].id != (c < cells.size() ? cells[c] : std::string())) return false;
  return true;
}

// A row of the kind's column titles, in either language, or of its ids.
bool IsHeader(const FileKind& kind, const std::vector<std::string>& cells) {
  for (const UiLanguage language : kUiLanguages)
    if (IsHeaderIn(language, kind, cells)) return true;
  return IsIdHeader(kind, cells);
}

// Whether the first count cells are empty.
bool AllEmpty(const std::vector<std::string>& cells, std::size_t count) {
  return std::all_of(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(count),
                     [](const std::string& cell) { return cell.empty(); });
}

// The shape of a sheet read as a table of kind: no cell right of its columns.
SheetShape KindShape(const FileKind& kind) {
  SheetShape shape;
  shape.columns = kind.columns.size();
  return shape;
}

}  // namespace

SheetImport::SheetImport(const FileKind& kind, Grid& grid) : kind_(kind), grid_(grid) {
  PrepareGrid(grid_, kind_);
}

void SheetImport::Add(const std::vector<std::string>& cells, std::size_t fileLine) {
  line_ = fileLine;
  Add(cells);
}

std::string SheetImport::RowName(int sheetRow) const {
  if (line_ == 0) return Tr("Строка {0}", sheetRow);
  return Tr("Строка {0}", CsvLinePlace(line_, static_cast<std::size_t>(sheetRow)));
}

void SheetImport::Add(const std::vector<std::string>& cells) {
  const int sheetRow = ++sheetRows_;
  const std::size_t columns = kind_.columns.size();
  for (std::size_t c = columns; c < cells.size(); ++c)
    if (!cells[c].empty()) {
      faults_.Add(Tr("{0}: ячейка правее последнего столбца таблицы «{1}» (их {2}).",
                     CellPlace(RowName(sheetRow), std::to_string(c + 1)), kind_.fileName, columns));
      break;
    }
  // IsHeader and Put look at the kind's columns only.
  if (sheetRow == 1 && IsHeader(kind_, cells)) {
    header_ = true;
    return;
  }
  if (AllEmpty(cells, std::min(cells.size(), columns))) {
    if (emptyRows_++ == 0) firstEmptyRow_ = sheetRow;
    return;
  }
  if (emptyRows_ > 0) {
    // Rows of empty cells before this one are rows of the table: refused at
    // once where the kind takes no such row, so that a sheet of little but
    // line breaks is not laid out in memory first.
    RefuseEmptyRowsIfTheKindDoes();
    for (; emptyRows_ > 0; --emptyRows_) grid_.InsertRow(std::string(), grid_.RowCount());
  }
  Put(cells, sheetRow);
}

void SheetImport::RefuseEmptyRowsIfTheKindDoes() {
  if (!kind_.write) return;
  Grid empty;
  PrepareGrid(empty, kind_);
  empty.InsertRow(std::string(), 0);
  NoProgress quiet;
  try {
    DiscardingSink nowhere;
    kind_.write(empty, quiet, nowhere);
  } catch (const CellError& error) {
    throw UserError(DescribeCell(kind_, error, firstEmptyRow_));
  }
}

void SheetImport::Put(const std::vector<std::string>& cells, int sheetRow) {
  const int row = grid_.RowCount() - 1;  // the blank last row
  for (std::size_t c = 0; c < cells.size() && c < kind_.columns.size(); ++c) {
    if (cells[c].empty()) continue;
    converted_.clear();
    const TextEncoding encoding = ColumnEncoding(kind_.columns, static_cast<int>(c));
    if (!AppendTextAsCell(converted_, encoding, cells[c])) {
      faults_.Add(CellCannotHoldMessage(encoding, RowName(sheetRow),
                                        ColumnForMessage(kind_, static_cast<int>(c)), cells[c]));
      continue;
    }
    grid_.SetCellText(static_cast<int>(c), row, converted_);
  }
  grid_.InsertRow(std::string(), row + 1);
}

int SheetImport::Finish() const {
  // Every refused cell of the sheet is named in one go, so that one run
  // shows all there is to mend.
  faults_.ThrowMessagesIfAny();
  RefuseNothingToImport(grid_);
  return FirstSheetRow();
}

void RefuseNothingToImport(const Grid& grid) {
  if (grid.RowCount() <= 1) throw UserError(Tr("Нечего импортировать: в листе нет ни одной строки таблицы."));
}

std::string UnreadableFormatMessage() {
  return Tr("читаются только таблицы {0}.", FormatExtensionsText(Tr("и")));
}

int ImportSheet(const std::string& path, const FileKind& kind, Grid& grid) {
  const WorkbookFormat* format = FormatOfName(path);
  if (!format) throw UserError(UnreadableFormatMessage());
  return ImportSheet(ReadWholeFile(path), *format, kind, grid);
}

int ImportSheet(const Bytes& sheet, const WorkbookFormat& format, const FileKind& kind, Grid& grid) {
  // A cell right of the kind's columns is refused as the reader meets it.
  std::optional<SheetImport> import;
  import.emplace(kind, grid);
  format.read(
      sheet, KindShape(kind),
      [&import](const std::vector<std::string>& cells, std::size_t line) { import->Add(cells, line); },
      [&] { import.emplace(kind, grid); });
  return import->Finish();
}

int ImportCsv(std::string_view bytes, const FileKind& kind, Grid& grid) {
  SheetImport import(kind, grid);
  ReadCsvText(bytes, KindShape(kind), [&import](const std::vector<std::string>& cells, std::size_t line) {
    import.Add(cells, line);
  });
  return import.Finish();
}

void CheckImportedCells(const Grid& grid, const FileKind& kind, int firstSheetRow) {
  // Every cell the kind refuses is named, so that one import shows all there
  // is to mend in the sheet.
  const BadCells bad = FindBadCells(kind, grid, kBadCellsNamed);
  if (!bad.cells.empty())
    throw UserError(DescribeBadCells(kind, bad, Tr("Таблица не изменена."), firstSheetRow));
}

}  // namespace orvanel
