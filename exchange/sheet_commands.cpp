#include "sheet_commands.h"

#include "grid_sheet.h"
#include "npc_titles.h"

namespace orvanel {
namespace {

const FileFilter kWorkbookFilter{"*.xls", "*.xls"};

}  // namespace

void WorkbookSheetCommands::ExportToSpreadsheet(const Grid& grid, int lastColumn,
                                                const std::string& currentFileName, Dialogs& dialogs,
                                                MainWindowPort& window) {
  // The last 4 characters go whatever the extension: mlist.htm suggests mlist.xls.
  const std::size_t kept = currentFileName.size() > 4 ? currentFileName.size() - 4 : 0;
  const auto path =
      dialogs.ChooseSaveFile(DialogOwner::Grid, kWorkbookFilter, currentFileName.substr(0, kept) + ".xls");
  if (!path) return;
  ExportGrid(grid, lastColumn, *path, FormatOfName(*path).value_or(WorkbookFormat::Xls), window.progress());
}

std::vector<CellChange> WorkbookSheetCommands::SyncNpcTitles(const Grid& grid, Dialogs& dialogs,
                                                             MainWindowPort& window) {
  const auto path = dialogs.ChooseOpenFile(DialogOwner::Grid, kWorkbookFilter, 260);
  if (!path) return {};
  return SyncTitlesFromWorkbook(grid, *path, window.progress(), [&window](const std::string& reason) {
    window.ShowMessage(std::string(kSheetReadError) + "\n" + reason, MessageKind::Error);
  });
}

}  // namespace orvanel
