#include "translation_files.h"

namespace orvanel {

FileFilters TranslationFilters() {
  return {{"Перевод PO (*.po)", "*.po"}, {"Шаблон перевода (*.pot)", "*.pot"}};
}

}  // namespace orvanel
