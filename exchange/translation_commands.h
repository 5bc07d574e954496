#pragma once
// The editor's translation commands over PO files.

#include "shell/translation_files.h"

namespace orvanel {

class PoTranslationFiles final : public TranslationFiles {
 public:
  void ExportTranslation(const Grid& grid, const FileKind& kind, const std::string& path) override;
  TranslationImport ImportTranslation(const Grid& grid, const FileKind& kind,
                                      const std::string& path) override;
};

}  // namespace orvanel
