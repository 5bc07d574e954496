#include <string>
#include <utility>

#include "cli.h"
#include "command.h"
#include "exchange/csv_dump_table.h"
#include "exchange/formats/csv.h"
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

// The CSV lines of input, written as the file is read, with no Grid of the
// whole table: each cell is converted once, and memory stays at a few
// thousand rows. A file refused at the end of its read (cut short, changed
// meanwhile) has had its rows printed by then; the status and the line on
// standard error say that it failed.
void DumpCsvOf(Session& session, const InputFile& input, const FileKind& kind, std::string header) {
  CsvDumpTable table(kind, session.out, std::move(header));
  session.ReadInto(input, kind, table);
  table.Finish();
}

int RunDump(Session& session, const Arguments& arguments) {
  const bool json = DumpsJson(arguments);
  if (json && arguments.Has("--header"))
    throw UsageError(Tr("dump: --header — только для CSV: в JSON Lines ключи и так названы"));
  const FileKind& kind = session.KindOf(arguments, arguments.files[0]);
  const InputFile input = session.OpenInput(arguments.files[0]);
  if (json) {
    Grid grid;
    session.Load(input, kind, grid);
    WriteJsonLines(grid, kind, session.out);
  } else {
    DumpCsvOf(session, input, kind, arguments.Has("--header") ? CsvLine(ColumnIds(kind)) : std::string());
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
