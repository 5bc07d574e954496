#include "grid_sheet.h"

#include <algorithm>
#include <cstdio>

#include "csv.h"
#include "grid_csv.h"
#include "grid_source.h"
#include "shell/file_io.h"
#include "shell/table_io.h"
#include "shown_progress.h"
#include "tables/unicode.h"

namespace orvanel {
namespace {

// The length of the UTF-8 sequence that starts with lead; 1 for a byte that
// starts none.
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

bool IsHeader(const FileKind& kind, const std::vector<std::string>& cells) {
  bool titled = false;
  for (std::size_t c = 0; c < kind.columns.size(); ++c) {
    const std::string& title = kind.columns[c].title;
    titled = titled || !title.empty();
    if (title != (c < cells.size() ? cells[c] : std::string())) return false;
  }
  return titled;
}

// Whether the first count cells are empty.
bool AllEmpty(const std::vector<std::string>& cells, std::size_t count) {
  return std::all_of(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(count),
                     [](const std::string& cell) { return cell.empty(); });
}

}  // namespace

// The character that keeps utf8 out of cp1251, as "«☃» (U+2603)", found as
// the end of the shortest prefix that does not convert (so that a base
// letter and the mark joined to it are not blamed); a control character is
// named by its number alone.
std::string CharacterCp1251Lacks(std::string_view utf8) {
  std::vector<std::size_t> ends;  // the end of every character
  for (std::size_t i = 0; i < utf8.size();)
    ends.push_back(i = std::min(utf8.size(), i + SequenceLength(static_cast<unsigned char>(utf8[i]))));
  std::size_t low = 0, high = ends.size();  // the prefix of ends[high - 1] fails
  while (high - low > 1) {
    const std::size_t middle = low + (high - low) / 2;
    if (Utf8ToCp1251(utf8.substr(0, ends[middle - 1])))
      low = middle;
    else
      high = middle;
  }
  const std::size_t begin = high >= 2 ? ends[high - 2] : 0;
  const std::string_view character = utf8.substr(begin, ends.empty() ? 0 : ends[high - 1] - begin);
  const std::u16string units = Utf8ToUtf16(character);
  char32_t code = units.empty() ? 0xFFFD : units[0];
  if (units.size() == 2 && units[0] >= 0xD800 && units[0] <= 0xDBFF)
    code = 0x10000 + ((static_cast<char32_t>(units[0]) - 0xD800) << 10) + (units[1] - 0xDC00);
  if (code == 0xFFFD && character != "\xEF\xBF\xBD") return "— байты не в кодировке UTF-8";
  char number[16];
  std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(code));
  if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return std::string(number);
  return "«" + std::string(character) + "» (" + number + ")";
}

std::string Cp1251LacksMessage(const std::string& row, const std::string& column, std::string_view utf8) {
  return row + ", столбец " + column + ": текст содержит символ " + CharacterCp1251Lacks(utf8) +
         ", которого нет в кодировке cp1251.";
}

std::string Cp1251LacksMessage(int sheetRow, const std::string& column, std::string_view utf8) {
  return Cp1251LacksMessage("Строка " + std::to_string(sheetRow), column, utf8);
}

void WriteGridCsv(const CellTable& grid, int lastColumn, const std::string& path, Progress& progress) {
  const int records = grid.RowCount() - 1;
  WriteFileStreamed(path, [&](std::ostream& out) {
    out << kUtf8Bom;  // lets spreadsheet programs see the encoding
    WriteCsvRows(out, grid, lastColumn + 1, [&](int row) {
      progress.StepProgress(row);
      progress.SetProgressText(RowsDoneText(row, records));
    });
  });
}

void ExportGrid(const CellTable& grid, int lastColumn, const std::string& path, WorkbookFormat format,
                Progress& progress, std::vector<int> columnPixels) {
  ShownProgress shown(progress);
  progress.SetProgressText(kWorking);
  progress.StepProgress(0);
  shown.SetRange(0, grid.RowCount() - 2);
  if (format == WorkbookFormat::Csv)
    WriteGridCsv(grid, lastColumn, path, progress);
  else
    WriteWorkbook(path, format, GridSheetSource(grid, lastColumn, progress, std::move(columnPixels)));
  progress.SetProgressText(kWorking);
}

void ExportGrid(const Grid& grid, const FileKind& kind, const std::string& path, WorkbookFormat format,
                Progress& progress) {
  ExportGrid(grid, kind.LastColumn(), path, format, progress, LayoutPixels(kind));
}

SheetImport::SheetImport(const FileKind& kind, Grid& grid) : kind_(kind), grid_(grid) {
  PrepareGrid(grid_, kind_);
}

void SheetImport::Add(const std::vector<std::string>& cells, std::size_t fileLine) {
  line_ = fileLine;
  Add(cells);
}

std::string SheetImport::RowName(int sheetRow) const {
  if (line_ == 0) return "Строка " + std::to_string(sheetRow);
  return "Строка " + CsvLinePlace(line_, static_cast<std::size_t>(sheetRow));
}

void SheetImport::Add(const std::vector<std::string>& cells) {
  const int sheetRow = ++sheetRows_;
  const std::size_t columns = kind_.columns.size();
  for (std::size_t c = columns; c < cells.size(); ++c)
    if (!cells[c].empty())
      throw UserError(RowName(sheetRow) + ", столбец " + std::to_string(c + 1) +
                      ": ячейка правее последнего столбца таблицы «" + kind_.fileName + "» (их " +
                      std::to_string(columns) + ").");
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
    kind_.write(empty, quiet);
  } catch (const CellError& error) {
    throw UserError(DescribeCell(kind_, error, firstEmptyRow_));
  }
}

void SheetImport::Put(const std::vector<std::string>& cells, int sheetRow) {
  const int row = grid_.RowCount() - 1;  // the blank last row
  for (std::size_t c = 0; c < cells.size() && c < kind_.columns.size(); ++c) {
    if (cells[c].empty()) continue;
    converted_.clear();
    if (!AppendUtf8AsCp1251(converted_, cells[c]))
      throw UserError(
          Cp1251LacksMessage(RowName(sheetRow), ColumnForMessage(kind_, static_cast<int>(c)), cells[c]));
    grid_.SetCellText(static_cast<int>(c), row, converted_);
  }
  grid_.InsertRow(std::string(), row + 1);
}

int ImportRows(const SheetRows& rows, const FileKind& kind, Grid& grid) {
  SheetImport import(kind, grid);
  for (const auto& cells : rows) import.Add(cells);
  return import.FirstSheetRow();
}

int ImportSheet(const std::string& path, const FileKind& kind, Grid& grid) {
  const auto format = FormatOfName(path);
  if (!format) throw UserError("читаются только таблицы .csv, .xlsx и .xls.");
  if (*format != WorkbookFormat::Csv) {
    // A cell right of the kind's columns is refused as the reader meets it.
    SheetShape shape;
    shape.columns = kind.columns.size();
    return ImportRows(ReadWorkbook(path, *format, shape), kind, grid);
  }
  const Bytes bytes = ReadWholeFile(path);
  return ImportCsv(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), kind, grid);
}

std::string DescribeSheetCellError(const FileKind& kind, const CellError& error, int firstSheetRow) {
  return DescribeCell(kind, error, firstSheetRow) + " Файл не записан.";
}

void CheckImportedCells(const Grid& grid, const FileKind& kind, int firstSheetRow) {
  if (!kind.write) return;
  NoProgress quiet;
  try {
    kind.write(grid, quiet);
  } catch (const CellError& error) {
    throw UserError(DescribeCell(kind, error, firstSheetRow) + " Таблица не изменена.");
  }
}

}  // namespace orvanel
