#include "cli.h"
#include "command.h"
#include "exchange/grid_import.h"
#include "failures.h"

namespace orvanel {
namespace {

int RunImport(Session& session, const Arguments& arguments) {
  const std::string& sheet = arguments.files[0];
  const std::string& outFile = arguments.files[1];
  const FileKind& kind = session.KindOf(arguments, sheet, outFile);
  session.ExpectInputFile(sheet);
  ExpectWritable(kind, outFile);
  Grid grid;
  const int firstSheetRow = AboutFile(sheet, [&] { return ImportSheet(sheet, kind, grid); });
  session.Save(grid, kind, outFile, {&sheet, firstSheetRow});
  return kExitDone;
}

}  // namespace

Command ImportCommand() {
  Command command;
  command.name = "import";
  command.synopsis = "SHEET OUT [--kind NAME]";
  command.summary = "строит таблицу из листа SHEET (.csv, .xlsx, .xls) и сохраняет её в OUT";
  command.details =
      "Строка листа — строка таблицы, как их пишет export; первая строка с заголовками столбцов\n"
      "пропускается. Вид таблицы — из --kind, иначе из имени SHEET, иначе из имени OUT.\n"
      "К OUT добавляется «.dat», если имя не кончается на «.dat».\n";
  command.options = {"--kind"};
  command.minFiles = command.maxFiles = 2;
  command.run = RunImport;
  return command;
}

}  // namespace orvanel
