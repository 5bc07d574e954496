#include "sheet_commands.h"

#include <cstring>

#include "exchange/formats/workbook.h"
#include "grid_export.h"
#include "grid_import.h"
#include "npc_titles.h"
#include "progress_texts.h"
#include "shell/file_names.h"
#include "tables/ui_text.h"

namespace orvanel {

void WorkbookSheetCommands::ExportToSpreadsheet(const Grid& grid, const FileKind& kind,
                                                const SaveChoice& chosen, Progress& progress) {
  const auto& formats = WorkbookFormats();
  const WorkbookFormat& named = FormatOfNameOrFirst(chosen.path);
  const WorkbookFormat* format = &named;
  if (chosen.filter < formats.size() && std::strcmp(formats[chosen.filter].extension, named.extension) == 0)
    format = &formats[chosen.filter];
  ExportGrid(grid, kind, chosen.path, *format, progress);
}

std::vector<CellChange> WorkbookSheetCommands::SyncNpcTitles(const Grid& grid, const std::string& path,
                                                             Progress& progress) {
  try {
    return SyncTitlesFromWorkbook(grid, path, progress);
  } catch (const UserError& failure) {
    throw SheetReadError(std::string(Tr(kSheetReadError)) + "\n" + failure.what());
  }
}

FileFilters WorkbookSheetCommands::Filters() const {
  FileFilters filters{};
  // A workbook is read by its extension alone, so each is offered once.
  for (const WorkbookFormat& format : WorkbookFormats())
    if (NamedByExtension(format)) filters.entries.push_back({format.filter, format.filter});
  return filters;
}

FileFilters WorkbookSheetCommands::ExportFilters() const {
  FileFilters filters{};
  for (const WorkbookFormat& format : WorkbookFormats())
    filters.entries.push_back({format.description ? format.description : format.filter, format.filter});
  return filters;
}

void WorkbookSheetCommands::ImportTable(const std::string& path, const FileKind& kind, Grid& table,
                                        Progress& progress) {
  ProgressScope shown(progress);
  progress.SetProgressText(Tr(kWorking));
  try {
    // ImportSheet is an argument here, so it finishes before the check starts, and the check sees
    // the table as the import left it.
    CheckImportedCells(table, kind, ImportSheet(path, kind, table));
  } catch (const UserError& failure) {
    throw UserError(BaseName(path) + ": " + failure.what());
  }
}

}  // namespace orvanel
