#pragma once
// The editor's spreadsheet commands over the workbook files: Export writes
// the Grid to a workbook, Synchronise rebuilds NPC titles from one.

#include "shell/Editor.h"

namespace orvanel {

class WorkbookSheetCommands final : public SheetCommands {
 public:
  // Suggests the table's name with its last 4 characters replaced by
  // ".xls"; the chosen name's extension picks the format (.xlsx, .csv; any
  // other is written as .xls under the name as chosen).
  void ExportToSpreadsheet(const Grid& grid, int lastColumn, const std::string& currentFileName,
                           Dialogs& dialogs, MainWindowPort& window) override;
  // A sheet that cannot be read is reported in a message box and changes
  // nothing.
  std::vector<CellChange> SyncNpcTitles(const Grid& grid, Dialogs& dialogs, MainWindowPort& window) override;
};

// The first line of the message for a sheet that cannot be read.
inline const char kSheetReadError[] = "Ошибка считывания из Excel файла";

}  // namespace orvanel
