#pragma once
// The editor's spreadsheet commands over the workbook files: Export writes
// the Grid to a workbook, Synchronise rebuilds NPC titles from one, Import
// reads a whole table from one.

#include "shell/spreadsheet_port.h"
#include "tables/ui_text.h"

namespace orvanel {

class WorkbookSheetCommands final : public SheetCommands {
 public:
  // The chosen filter's format, or the one the path's extension names where
  // the user typed another.
  void ExportToSpreadsheet(const Grid& grid, const FileKind& kind, const SaveChoice& chosen,
                           Progress& progress) override;
  // A sheet that cannot be read throws SheetReadError: kSheetReadError, and
  // the reason on a second line.
  std::vector<CellChange> SyncNpcTitles(const Grid& grid, const std::string& path,
                                        Progress& progress) override;
  // The sheet's rows as ImportSheet reads them, every cell checked as the
  // kind's writer would; a failure names the sheet's file.
  void ImportTable(const std::string& path, const FileKind& kind, Grid& table, Progress& progress) override;
  // One filter for each extension of the table of workbook formats.
  FileFilters Filters() const override;
  // One filter for each format of the table, in its order.
  FileFilters ExportFilters() const override;
};

// The first line of the message for a sheet that cannot be read.
inline constexpr const char* kSheetReadError = TrNoop("Ошибка считывания из Excel файла");

}  // namespace orvanel
