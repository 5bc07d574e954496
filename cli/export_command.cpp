#include "cli.h"
#include "command.h"
#include "exchange/formats/workbook.h"
#include "exchange/grid_export.h"
#include "failures.h"

namespace orvanel {
namespace {

int RunExport(Session& session, const Arguments& arguments) {
  const std::string& file = arguments.files[0];
  const std::string& outFile = arguments.files[1];
  const FileKind& kind = session.KindOf(arguments, file, outFile);
  session.ExpectInputFile(file);
  const auto format = FormatOfName(outFile);
  if (!format) throw FileFailure(outFile, "формат не ясен по расширению: нужно .xlsx, .xls или .csv.");
  Grid grid;
  session.Load(file, kind, grid);
  AboutFile(outFile, [&] { ExportGrid(grid, kind, outFile, *format, session.progress); });
  return kExitDone;
}

}  // namespace

Command ExportCommand() {
  Command command;
  command.name = "export";
  command.synopsis = "FILE OUT [--kind NAME]";
  command.summary = "записывает таблицу FILE в лист OUT, как экспорт в редакторе";
  command.details = "Формат — по расширению OUT: .xlsx, .xls или .csv (UTF-8 с BOM).\n";
  command.options = {"--kind"};
  command.minFiles = command.maxFiles = 2;
  command.run = RunExport;
  return command;
}

}  // namespace orvanel
