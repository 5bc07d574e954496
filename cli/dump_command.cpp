#include "cli.h"
#include "command.h"
#include "exchange/formats/csv.h"
#include "exchange/grid_export.h"
#include "failures.h"
#include "json_lines.h"
#include "tables/ui_text.h"

namespace orvanel {
namespace {

// --format of dump: CSV unless json is asked for.
bool DumpsJson(const Arguments& arguments) {
  const std::string format = arguments.Has("--format") ? arguments.Option("--format") : "csv";
  if (format != "csv" && format != "json")
    throw UsageError(Tr("dump: --format «{0}» — нужно csv или json", format));
  return format == "json";
}

int RunDump(Session& session, const Arguments& arguments) {
  const bool json = DumpsJson(arguments);
  if (json && arguments.Has("--header"))
    throw UsageError(Tr("dump: --header — только для CSV: в JSON Lines ключи и так названы"));
  const FileKind& kind = session.KindOf(arguments, arguments.files[0]);
  const InputFile input = session.OpenInput(arguments.files[0], kind.fileName);
  Grid grid;
  session.Load(input, kind, grid);
  if (json) {
    WriteJsonLines(grid, kind, session.out);
  } else {
    if (arguments.Has("--header")) session.out << CsvLine(ColumnIds(kind));
    DumpCsv(grid, kind, session.out);
  }
  session.FinishOutput();
  return kExitDone;
}

}  // namespace

Command DumpCommand() {
  Command command;
  command.name = "dump";
  command.synopsis = "FILE [--kind NAME] [--format csv|json] [--header]";
  command.summary = TrNoop("печатает строки таблицы FILE как CSV или JSON Lines на стандартный вывод");
  command.details = TrNoop(
      "Строки без последней пустой, все столбцы, скрытые тоже; с --header первая строка CSV —\n"
      "имена столбцов (их же принимает import), как их печатает help KIND.\n"
      "CSV: UTF-8 без BOM, запятые, \\n в конце строк. JSON Lines (--format json): по объекту\n"
      "на строку, ключи — имена столбцов (одни и те же на любом языке), значения — строки UTF-8.\n"
      "FILE «-» — стандартный ввод (нужен --kind).\n");
  command.options = {"--kind", "--format", "--header"};
  command.minFiles = command.maxFiles = 1;
  command.run = RunDump;
  return command;
}

}  // namespace orvanel
