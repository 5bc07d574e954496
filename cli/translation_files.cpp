#include "translation_files.h"

#include <algorithm>
#include <cctype>

#include "cli.h"
#include "exchange/bilingual_sheet.h"
#include "exchange/formats/workbook.h"
#include "exchange/po_file.h"
#include "exchange/po_translation.h"
#include "failures.h"
#include "sheet_format.h"
#include "shell/file_names.h"
#include "tables/ui_text.h"

namespace orvanel {
namespace {

// The search runs on the base name, so a dot in a folder's name does not count: "v1.2/texts" gives
// an empty extension, "a.b.PO" gives ".po".
std::string LowerExtension(const std::string& path) {
  const std::string base = BaseName(path);
  const std::size_t dot = base.rfind('.');
  std::string extension = dot == std::string::npos ? std::string() : base.substr(dot);
  // std::tolower is undefined for negative char values, hence the unsigned char parameter.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

// The tables named besides the first must be of its kind.
void ExpectKind(const Session& session, const Arguments& arguments, const FileKind& kind,
                const std::string& file, const std::string& first) {
  // Kinds are compared by address, so KindOf must return the same object each time for one kind.
  if (&session.KindOf(arguments, file) != &kind)
    throw FileFailure(file, Tr("таблица другого вида, чем «{0}»; вид обеих задаёт --kind NAME.", first));
}

}  // namespace

bool IsTranslationFile(const std::string& path) {
  const std::string extension = LowerExtension(path);
  return extension == ".po" || extension == ".pot";
}

int RunTranslationExport(Session& session, const Arguments& arguments, const WorkbookFormat* bilingual) {
  const std::string& file = arguments.files[0];
  const std::string& outFile = arguments.files[1];
  const FileKind& kind = session.KindOf(arguments, file, outFile);
  const InputFile input = session.OpenInput(file);
  Grid grid, translated;
  const bool withTranslation = arguments.Has("--translation");
  const std::string translatedFile = arguments.Option("--translation");
  if (withTranslation) {
    session.ExpectInputFile(translatedFile);
    ExpectKind(session, arguments, kind, translatedFile, file);
  }
  session.Load(input, kind, grid);
  if (withTranslation) session.Load(translatedFile, kind, translated);
  if (bilingual) {
    const SheetRows rows = BilingualSheet(kind, grid, withTranslation ? &translated : nullptr);
    AboutFile(outFile, [&] { WriteWorkbook(outFile, *bilingual, rows); });
    return kExitDone;
  }
  const PoExportOptions options{LowerExtension(outFile) == ".pot", arguments.Option("--language")};
  AboutFile(outFile, [&] {
    WritePoFile(outFile, [&](PoWriter& writer) {
      WriteTranslationCatalog(kind, grid, options, withTranslation ? &translated : nullptr, writer);
    });
  });
  return kExitDone;
}

// The translation file as a catalog: a PO file, or a bilingual sheet.
PoCatalog ReadCatalog(const Arguments& arguments, const FileKind& kind, const std::string& file) {
  if (IsTranslationFile(file)) return ReadPoFile(file);
  const SheetFormat format = SheetFormatOf(arguments, file);
  if (format.Json())
    throw UsageError(Tr("import: --into — для .po и двуязычных листов .xlsx, .xls, .ods, .csv"));
  return BilingualCatalog(kind, ReadWorkbook(file, *format.workbook));
}

int RunTranslationImport(Session& session, const Arguments& arguments) {
  const std::string& poFile = arguments.files[0];
  const std::string& outFile = arguments.files[1];
  if (!arguments.Has("--into"))
    throw UsageError(Tr("import: для перевода нужен ключ --into ORIGINAL — таблица, в которую он ляжет"));
  const std::string original = arguments.Option("--into");
  const FileKind& kind = session.KindOf(arguments, original, outFile);
  session.ExpectInputFile(poFile);
  ExpectWritable(kind, outFile);
  const InputFile input = session.OpenInput(original);
  Grid grid;
  session.Load(input, kind, grid);
  const PoImportOptions options{arguments.Has("--strict")};
  const PoImport result = AboutFile(poFile, [&] {
    return IsTranslationFile(poFile)
               ? PlanPoFileImport(kind, grid, poFile, options)
               : PlanPoImport(kind, grid, ReadCatalog(arguments, kind, poFile), options);
  });
  for (const CellChange& change : result.changes) grid.SetCellText(change.column, change.row, change.after);
  session.Save(grid, kind, outFile);
  session.err << poFile << ": " << DescribePoImport(result.counts)
              << DescribeTokenProblems(result.tokenProblems) << "\n";
  return kExitDone;
}

}  // namespace orvanel
