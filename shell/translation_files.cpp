#include "translation_files.h"

namespace orvanel {

FileFilters TranslationExportFilters() {
  return {{"Шаблон перевода (*.pot)", "*.pot"}, {"Перевод PO (*.po)", "*.po"}};
}

FileFilters TranslationImportFilters() { return {{"Перевод PO (*.po)", "*.po"}, {"Все файлы (*)", "*"}}; }

}  // namespace orvanel
