#pragma once
// The editor's translation commands reach PO files through this interface,
// which the exchange layer implements over libgettextpo and tests fake.

#include <string>
#include <vector>

#include "L_view.h"
#include "edit_history.h"
#include "osdialog.h"
#include "tables/file_kind.h"

namespace orvanel {

struct TranslationImport {
  std::vector<CellChange> changes;  // the texts the translation replaces
  std::string summary;              // "переведено 12, неточных (fuzzy) 1, ..."
};

class TranslationFiles {
 public:
  virtual ~TranslationFiles() = default;
  // Writes grid's texts to path: a template when path ends in ".pot".
  // Throws UserError when it cannot be written.
  virtual void ExportTranslation(const Grid& grid, const FileKind& kind, const std::string& path) = 0;
  // What the PO file at path changes in grid. Throws UserError (naming the
  // file and, for a translation cp1251 cannot hold, its line).
  virtual TranslationImport ImportTranslation(const Grid& grid, const FileKind& kind,
                                              const std::string& path) = 0;
};

// The export dialog's filters: a template first, then a PO file; the
// import dialog's: a PO file.
FileFilters TranslationExportFilters();
FileFilters TranslationImportFilters();

}  // namespace orvanel
