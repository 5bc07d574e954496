#include "cli.h"
#include "command.h"
#include "exchange/formats/workbook.h"
#include "exchange/grid_export.h"
#include "failures.h"
#include "translation_files.h"

namespace orvanel {
namespace {

int RunExport(Session& session, const Arguments& arguments) {
  const std::string& file = arguments.files[0];
  const std::string& outFile = arguments.files[1];
  if (IsTranslationFile(outFile)) return RunTranslationExport(session, arguments);
  if (arguments.Has("--translation")) throw UsageError("export: --translation — только для .po и .pot");
  const FileKind& kind = session.KindOf(arguments, file, outFile);
  session.ExpectInputFile(file);
  const auto format = FormatOfName(outFile);
  if (!format)
    throw FileFailure(outFile, "формат не ясен по расширению: нужно " + FormatExtensionsText("или") + ".");
  Grid grid;
  session.Load(file, kind, grid);
  AboutFile(outFile, [&] { ExportGrid(grid, kind, outFile, *format, session.progress); });
  return kExitDone;
}

}  // namespace

Command ExportCommand() {
  Command command;
  command.name = "export";
  command.synopsis = "FILE OUT [--kind NAME] [--translation TRANSLATED]";
  command.summary = "записывает таблицу FILE в лист OUT, как экспорт в редакторе, или её тексты в .po/.pot";
  command.details =
      "Формат — по расширению OUT: .xlsx, .xls, .ods или .csv (UTF-8 с BOM).\n"
      "Для перевода — .pot (шаблон) или .po: по записи на каждый непустой переводимый текст,\n"
      "msgctxt — ключ записи и заголовок столбца. С --translation TRANSLATED msgstr берётся из\n"
      "записи с тем же ключом в TRANSLATED, где её текст отличается.\n";
  command.options = {"--kind", "--translation"};
  command.minFiles = command.maxFiles = 2;
  command.run = RunExport;
  return command;
}

}  // namespace orvanel
