#include "cli.h"
#include "command.h"
#include "exchange/grid_import.h"
#include "failures.h"
#include "translation_files.h"

namespace orvanel {
namespace {

int RunImport(Session& session, const Arguments& arguments) {
  const std::string& sheet = arguments.files[0];
  const std::string& outFile = arguments.files[1];
  if (IsTranslationFile(sheet)) return RunTranslationImport(session, arguments);
  if (arguments.Has("--into")) throw UsageError("import: --into — только для перевода (.po)");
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
  command.synopsis = "SHEET OUT [--kind NAME] | IN.po OUT --into ORIGINAL";
  command.summary =
      "строит таблицу из листа SHEET (.csv, .xlsx, .xls, .ods) или перевода IN.po и сохраняет её в OUT";
  command.details =
      "Строка листа — строка таблицы, как их пишет export; первая строка с заголовками столбцов\n"
      "пропускается. Вид таблицы — из --kind, иначе из имени SHEET, иначе из имени OUT.\n"
      "К OUT добавляется «.dat», если имя не кончается на «.dat».\n"
      "IN.po OUT --into ORIGINAL: OUT — таблица ORIGINAL, где каждый текст заменён переводом\n"
      "(msgstr) своей записи, если он не пуст и не помечен fuzzy. Запись, чей msgid уже не\n"
      "совпадает с текстом ORIGINAL или чьего ключа в нём нет, пропускается; итог — одной\n"
      "строкой на стандартный вывод ошибок. Символ, которого нет в cp1251, — отказ с номером\n"
      "строки PO-файла, ничего не записано.\n";
  command.options = {"--kind", "--into"};
  command.minFiles = command.maxFiles = 2;
  command.run = RunImport;
  return command;
}

}  // namespace orvanel
