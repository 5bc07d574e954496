#include "grid_export.h"

#include <sstream>

#include "exchange/formats/csv_sheet.h"
#include "grid_export_source.h"
#include "progress_texts.h"
#include "tables/ui_text.h"

namespace orvanel {

void ExportGrid(const CellTable& grid, const std::vector<ColumnSpec>& columns, int lastColumn,
                const std::string& path, const WorkbookFormat& format, Progress& progress,
                std::vector<int> columnPixels, const std::string& sheetName) {
  ProgressScope shown(progress);
  progress.SetProgressText(Tr(kWorking));
  progress.StepProgress(0);
  shown.SetRange(0, grid.RowCount() - 2);
  GridSheetSource source(grid, columns, lastColumn, progress, std::move(columnPixels));
  source.SetSheetName(sheetName);
  WriteWorkbook(path, format, source);
  progress.SetProgressText(Tr(kWorking));
}

void ExportGrid(const Grid& grid, const FileKind& kind, const std::string& path, const WorkbookFormat& format,
                Progress& progress) {
  ExportGrid(grid, kind.columns, kind.LastColumn(), path, format, progress, LayoutPixels(kind),
             kind.fileName);
}

void DumpCsv(const Grid& grid, const FileKind& kind, std::ostream& out) {
  WriteCsvLines(out, GridSheetSource(grid, kind.columns, static_cast<int>(kind.columns.size()) - 1));
}

std::string DumpCsv(const Grid& grid, const FileKind& kind) {
  std::ostringstream text;
  DumpCsv(grid, kind, text);
  return std::move(text).str();
}

}  // namespace orvanel
