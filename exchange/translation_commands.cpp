#include "translation_commands.h"

#include <algorithm>
#include <cctype>

#include "po_file.h"
#include "po_translation.h"
#include "shell/user_error.h"

namespace orvanel {
namespace {

bool IsTemplateName(const std::string& path) {
  // Without this check the subtraction below would wrap around for a shorter path, and substr
  // would throw.
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  std::transform(end.begin(), end.end(), end.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return end == ".pot";
}

// A failure about the file: its name first, as the editor's other messages have it.
template <typename Work>
decltype(auto) AboutPoFile(const std::string& path, Work&& work) {
  try {
    return work();
  } catch (const UserError& failure) {
    throw UserError("«" + path + "»: " + failure.what());
  }
}

}  // namespace

void PoTranslationFiles::ExportTranslation(const Grid& grid, const FileKind& kind, const std::string& path) {
  AboutPoFile(path, [&] {
    WritePoFile(TranslationCatalog(kind, grid, PoExportOptions{IsTemplateName(path), {}}), path);
  });
}

TranslationImport PoTranslationFiles::ImportTranslation(const Grid& grid, const FileKind& kind,
                                                        const std::string& path) {
  // The editor's table is only changed, and a refused file leaves it as it was.
  PoImportOptions options;
  options.outcome = TrNoop("ничего не изменено");
  const PoImport result =
      AboutPoFile(path, [&] { return PlanPoImport(kind, grid, ReadPoFile(path), options); });
  return {result.changes, DescribePoImport(result.counts) + DescribeTokenProblems(result.tokenProblems)};
}

}  // namespace orvanel
