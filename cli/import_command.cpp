#include "cli.h"
#include "command.h"
#include "exchange/grid_import.h"
#include "failures.h"
#include "json_lines.h"
#include "kind_names.h"
#include "sheet_format.h"
#include "shell/file_read.h"
#include "tables/ui_text.h"
#include "translation_files.h"

namespace orvanel {
namespace {

// Fills grid from the sheet's bytes; returns the sheet row of Grid row 0.
// Every format, read from a file or from standard input, ends at the one
// check that the sheet gave a row of the table.
int ReadSheet(const InputFile& sheet, const Bytes& bytes, const SheetFormat& format, const FileKind& kind,
              Grid& grid) {
  return AboutFile(sheet.Shown(), [&] {
    int firstSheetRow = 1;
    if (format.Json())
      ImportJsonLines(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), kind,
                      grid);
    else
      firstSheetRow = ImportSheet(bytes, *format.workbook, kind, grid);
    RefuseNothingToImport(grid);
    return firstSheetRow;
  });
}

// Where no name gives the kind, a workbook's first sheet named after one (as
// export names it) does.
const FileKind& KindOfSheet(const InputFile& sheet, const Bytes& bytes, const SheetFormat& format) {
  if (!format.Json() && format.workbook->firstSheetName) {
    const std::string name = AboutFile(sheet.Shown(), [&] { return format.workbook->firstSheetName(bytes); });
    if (const FileKind* kind = name.empty() ? nullptr : KindNamedBy(name)) return *kind;
  }
  // No name gives the kind: --kind is missing, which is wrong usage.
  throw UsageError(
      Tr("import: вид таблицы не ясен ни по именам, ни по листу; задайте --kind NAME, одно из: {0}",
         KnownFileNames()));
}

int RunImport(Session& session, const Arguments& arguments) {
  const std::string& sheetWord = arguments.files[0];
  const std::string& outWord = arguments.files[1];
  if (IsTranslationFile(sheetWord) || arguments.Has("--into"))
    return RunTranslationImport(session, arguments);
  if (arguments.Has("--strict")) throw UsageError(Tr("import: --strict — только для перевода (.po)"));
  const FileKind* named = session.KindIfNamed(arguments, sheetWord, outWord);
  if (!named && sheetWord != "-") session.ExpectInputFile(sheetWord);  // told before the format
  const SheetFormat format = SheetFormatOf(arguments, sheetWord);
  const InputFile sheet = session.OpenInput(sheetWord);
  const std::shared_ptr<const Bytes> bytes = AboutFile(sheet.Shown(), [&] { return sheet.Contents(); });
  const FileKind& kind = named ? *named : KindOfSheet(sheet, *bytes, format);
  ExpectWritable(kind, outWord);
  Grid grid;
  const int firstSheetRow = ReadSheet(sheet, *bytes, format, kind, grid);
  session.Save(grid, kind, session.OpenOutput(outWord, kind.fileName, true), {&sheet.Shown(), firstSheetRow});
  return kExitDone;
}

}  // namespace

Command ImportCommand() {
  Command command;
  command.name = "import";
  command.synopsis = "SHEET OUT [--kind NAME] [--format " + SheetFormatNames() +
                     "] | IN.po|SHEET OUT --into ORIGINAL [--strict]";
  command.summary = TrNoop(
      "строит таблицу из листа SHEET (.csv, .xlsx, .xls, .ods, .json) или перевода IN.po и сохраняет её в "
      "OUT");
  command.details = TrNoop(
      "Строка листа — строка таблицы, как их пишет export; первая строка с заголовками столбцов\n"
      "пропускается. JSON Lines — как их печатает dump --format json.\n"
      "Вид таблицы — из --kind, иначе из имени SHEET, иначе из имени OUT, иначе из имени первого\n"
      "листа книги (export называет лист по виду таблицы).\n"
      "К OUT добавляется «.dat», если имя не кончается на «.dat».\n"
      "«-» вместо SHEET — стандартный ввод (формат задаёт --format), вместо OUT — стандартный вывод.\n"
      "IN.po OUT --into ORIGINAL: OUT — таблица ORIGINAL, где каждый текст заменён переводом\n"
      "(msgstr) своей записи, если он не пуст и не помечен fuzzy. Запись, чей msgid уже не\n"
      "совпадает с текстом ORIGINAL или чьего ключа в нём нет, пропускается; итог — одной\n"
      "строкой на стандартный вывод ошибок, с перечнем переводов, чьи метки ($s1, %d, {0}, теги,\n"
      "\\n, пробелы по краям) не как в оригинале; с --strict такие переводы — отказ. Символ, которого\n"
      "нет в cp1251, и текст длиннее поля — отказ с номером строки PO-файла и ключом записи, все\n"
      "такие записи сразу; ничего не записано.\n"
      "SHEET OUT --into ORIGINAL: то же для двуязычного листа (export --bilingual).\n");
  command.options = {"--kind", "--format", "--into", "--strict"};
  command.minFiles = command.maxFiles = 2;
  command.run = RunImport;
  return command;
}

}  // namespace orvanel
