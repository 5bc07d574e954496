#pragma once
// The spreadsheet commands the editor runs, behind an interface that the
// workbook backends implement (exchange/) and tests fake.

#include <string>
#include <vector>

#include "L_view.h"
#include "edit_history.h"
#include "osdialog.h"
#include "tables/cell_table.h"
#include "tables/file_kind.h"
#include "user_error.h"

namespace orvanel {

// A sheet that the synchronisation cannot read; shown as MessageKind::ReadError.
class SheetReadError : public UserError {
 public:
  using UserError::UserError;
};

// The spreadsheet commands, implemented over the workbook backends. The
// editor asks for the paths; a workbook's format follows the path's
// extension (.xlsx, .csv; .xls for any other).
class SheetCommands {
 public:
  virtual ~SheetCommands() = default;
  // Writes rows 0 to RowCount() - 2, columns 0 to the kind's last, as the
  // first sheet of a new workbook at path, in the format of the chosen
  // entry of ExportFilters() where the path has its extension.
  virtual void ExportToSpreadsheet(const Grid& grid, const FileKind& kind, const SaveChoice& chosen,
                                   Progress& progress) = 0;
  // The new NPC titles (column 3) that the workbook at path gives; the
  // editor makes them as one undoable edit. Throws SheetReadError.
  virtual std::vector<CellChange> SyncNpcTitles(const Grid& grid, const std::string& path,
                                                Progress& progress) = 0;
  // Lays table out as kind and fills it from the workbook at path, one
  // sheet row per row, ending with the blank row. Throws UserError naming
  // the sheet row and column of a cell that the kind cannot take.
  virtual void ImportTable(const std::string& path, const FileKind& kind, Grid& table,
                           Progress& progress) = 0;
  // The filters the dialogs that read a workbook offer, one for each format.
  virtual FileFilters Filters() const = 0;
  // The filters the export dialog offers: also the formats that share an
  // extension with another, such as CSV with ';'.
  virtual FileFilters ExportFilters() const { return Filters(); }
};

}  // namespace orvanel
