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
                Progress& progress) {
  ShownProgress shown(progress);
  progress.SetProgressText(kWorking);
  progress.StepProgress(0);
  shown.SetRange(0, grid.RowCount() - 2);
  if (format == WorkbookFormat::Csv)
    WriteGridCsv(grid, lastColumn, path, progress);
  else
    WriteWorkbook(path, format, GridToSheet(grid, lastColumn, progress));
  progress.SetProgressText(kWorking);
}

}  // namespace orvanel
