#include "cli.h"
#include "command.h"
#include "exchange/grid_export.h"

namespace orvanel {
namespace {

int RunDump(Session& session, const Arguments& arguments) {
  const std::string& file = arguments.files[0];
  const FileKind& kind = session.KindOf(arguments, file);
  session.ExpectInputFile(file);
  Grid grid;
  session.Load(file, kind, grid);
  DumpCsv(grid, kind, session.out);
  session.FinishOutput();
  return kExitDone;
}

}  // namespace

Command DumpCommand() {
  Command command;
  command.name = "dump";
  command.synopsis = "FILE [--kind NAME]";
  command.summary = "печатает строки таблицы FILE как CSV на стандартный вывод";
  command.details =
      "Строки без последней пустой, все столбцы, скрытые тоже; UTF-8 без BOM, запятые, \\n в конце строк.\n";
  command.options = {"--kind"};
  command.minFiles = command.maxFiles = 1;
  command.run = RunDump;
  return command;
}

}  // namespace orvanel
