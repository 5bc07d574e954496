/*
 * Builds the label and pattern pairs for the translation dialogs; only the import list adds a
 * catch-all "*" entry.
 */
#include "translation_files.h"

#include "tables/ui_text.h"

namespace orvanel {

FileFilters TranslationExportFilters() {
  return {{TrNoop("Шаблон перевода (*.pot)"), "*.pot"}, {TrNoop("Перевод PO (*.po)"), "*.po"}};
}

FileFilters TranslationImportFilters() {
  return {{TrNoop("Перевод PO (*.po)"), "*.po"}, {TrNoop("Все файлы (*)"), "*"}};
}

}  // namespace orvanel
