#include "grid_sheet.h"

#include <algorithm>

#include "csv.h"
#include "grid_csv.h"
#include "shell/file_io.h"
#include "shown_progress.h"
#include "tables/unicode.h"

namespace orvanel {

SheetRows GridToSheet(const CellTable& grid, int lastColumn, Progress& progress) {
  const int records = grid.RowCount() - 1;
  SheetRows rows;
  rows.reserve(static_cast<std::size_t>(std::max(records, 0)));
  for (int row = 0; row < records; ++row) {
    std::vector<std::string>& cells = rows.emplace_back();
    for (int column = 0; column <= lastColumn; ++column)
      cells.push_back(Cp1251ToUtf8(grid.GetCellText(column, row)));
    progress.StepProgress(row);
    progress.SetProgressText(RowsDoneText(row, records));
  }
  return rows;
}

std::string GridToCsv(const CellTable& grid, int lastColumn, Progress& progress) {
  const int records = grid.RowCount() - 1;
  std::string text = kUtf8Bom;  // lets spreadsheet programs see the encoding
  ReserveCsv(text, grid, lastColumn + 1);
  for (int row = 0; row < records; ++row) {
    AppendCsvRow(text, grid, row, lastColumn + 1);
    progress.StepProgress(row);
    progress.SetProgressText(RowsDoneText(row, records));
  }
  return text;
}

void ExportGrid(const CellTable& grid, int lastColumn, const std::string& path, WorkbookFormat format,
                Progress& progress) {
  ShownProgress shown(progress);
  progress.SetProgressText(kWorking);
  progress.StepProgress(0);
  shown.SetRange(0, grid.RowCount() - 2);
  if (format == WorkbookFormat::Csv)
    WriteFileAtomically(path, GridToCsv(grid, lastColumn, progress));
  else
    WriteWorkbook(path, format, GridToSheet(grid, lastColumn, progress));
  progress.SetProgressText(kWorking);
}

}  // namespace orvanel
