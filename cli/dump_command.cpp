/*
 * Prints one table to standard output as CSV or JSON Lines. RunDump settles the format and the
 * kind, loads the whole table into a Grid and hands it to one of two writers, so nothing is
 * printed until the load has succeeded.
 */
#include "cli.h"
#include "command.h"
#include "exchange/grid_export.h"
#include "failures.h"
#include "json_lines.h"
#include "tables/ui_text.h"

namespace orvanel {
namespace {

// --format of dump: CSV unless json is asked for.
bool DumpsJson(const Arguments& arguments) {
  // Has tells an absent option from a given one, so the default applies only when --format was
  // left out.
  const std::string format = arguments.Has("--format") ? arguments.Option("--format") : "csv";
  if (format != "csv" && format != "json")
    throw UsageError(Tr("dump: --format «{0}» — нужно csv или json", format));
  return format == "json";
}

int RunDump(Session& session, const Arguments& arguments) {
  // Comes first so that a wrong --format is a usage error before any input is opened.
  const bool json = DumpsJson(arguments);
  const FileKind& kind = session.KindOf(arguments, arguments.files[0]);
  const InputFile input = session.OpenInput(arguments.files[0], kind.fileName);
  Grid grid;
  session.Load(input, kind, grid);
  if (json)
    WriteJsonLines(grid, kind, session.out);
  else
    DumpCsv(grid, kind, session.out);
  // Must follow the writing: the command reports success only once this call returns.
  session.FinishOutput();
  return kExitDone;
}

}  // namespace

Command DumpCommand() {
  Command command;
  command.name = "dump";
  command.synopsis = "FILE [--kind NAME] [--format csv|json]";
  command.summary = TrNoop("печатает строки таблицы FILE как CSV или JSON Lines на стандартный вывод");
  command.details = TrNoop(
      "Строки без последней пустой, все столбцы, скрытые тоже, без строки заголовков.\n"
      "CSV: UTF-8 без BOM, запятые, \\n в конце строк. JSON Lines (--format json): по объекту\n"
      "на строку, ключи — заголовки столбцов, значения — строки UTF-8.\n"
      "FILE «-» — стандартный ввод (нужен --kind).\n");
  command.options = {"--kind", "--format"};
  command.minFiles = command.maxFiles = 1;
  command.run = RunDump;
  return command;
}

}  // namespace orvanel
