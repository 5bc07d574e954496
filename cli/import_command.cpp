#include "cli.h"
#include "command.h"
#include "exchange/grid_import.h"
#include "failures.h"
#include "json_lines.h"
#include "sheet_format.h"
#include "shell/file_io.h"

namespace orvanel {
namespace {

// Fills grid from the sheet; returns the sheet row of Grid row 0.
int ReadSheet(const InputFile& sheet, const SheetFormat& format, const FileKind& kind, Grid& grid) {
  return AboutFile(sheet.Shown(), [&] {
    if (!format.Json()) return ImportSheet(sheet.Path(), kind, grid);
    const Bytes bytes = ReadWholeFile(sheet.Path());
    ImportJsonLines(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), kind, grid);
    return 1;
  });
}

int RunImport(Session& session, const Arguments& arguments) {
  const std::string& sheetWord = arguments.files[0];
  const std::string& outWord = arguments.files[1];
  const FileKind& kind = session.KindOf(arguments, sheetWord, outWord);
  const SheetFormat format = SheetFormatOf(arguments, sheetWord);
  ExpectWritable(kind, outWord);
  const InputFile sheet = session.OpenInput(sheetWord, "sheet" + format.extension);
  Grid grid;
  const int firstSheetRow = ReadSheet(sheet, format, kind, grid);
  session.Save(grid, kind, session.OpenOutput(outWord, kind.fileName, true), {&sheet.Shown(), firstSheetRow});
  return kExitDone;
}

}  // namespace

Command ImportCommand() {
  Command command;
  command.name = "import";
  command.synopsis = "SHEET OUT [--kind NAME] [--format " + SheetFormatNames() + "]";
  command.summary = "строит таблицу из листа SHEET (.csv, .xlsx, .xls, .json) и сохраняет её в OUT";
  command.details =
      "Строка листа — строка таблицы, как их пишет export; первая строка с заголовками столбцов\n"
      "пропускается. JSON Lines — как их печатает dump --format json.\n"
      "Вид таблицы — из --kind, иначе из имени SHEET, иначе из имени OUT.\n"
      "К OUT добавляется «.dat», если имя не кончается на «.dat».\n"
      "«-» вместо SHEET — стандартный ввод (формат задаёт --format), вместо OUT — стандартный вывод.\n";
  command.options = {"--kind", "--format"};
  command.minFiles = command.maxFiles = 2;
  command.run = RunImport;
  return command;
}

}  // namespace orvanel
