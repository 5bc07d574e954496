#include "translation_files.h"

#include "tables/ui_text.h"

namespace orvanel {

FileFilters TranslationExportFilters() {
  return {{TrNoop("Шаблон перевода"), "*.pot"}, {TrNoop("Перевод PO"), "*.po"}};
}

FileFilters TranslationImportFilters() { return {{TrNoop("Перевод PO"), "*.po"}, AllFilesFilter()}; }

}  // namespace orvanel
