#include "cli.h"
#include "command.h"
#include "exchange/formats/workbook.h"
#include "exchange/grid_export.h"
#include "failures.h"
#include "json_lines.h"
#include "sheet_format.h"
#include "shell/file_errors.h"
#include "shell/file_save.h"
#include "tables/ui_text.h"
#include "translation_files.h"

namespace orvanel {
namespace {

// A writer's message that names the scratch file of standard output, or its
// folder, names standard output instead.
std::string WithoutScratch(std::string message, const ScratchFile& scratch) {
  for (const std::string& path : {scratch.Path(), scratch.Folder()}) {
    const std::string quoted = QuotedPath(path), shown = QuotedPath(Tr(kStandardOutput));
    for (std::size_t at = message.find(quoted); at != std::string::npos; at = message.find(quoted, at))
      message.replace(at, quoted.size(), shown);
  }
  return message;
}

void WriteSheet(Session& session, const Grid& grid, const FileKind& kind, const SheetFormat& format,
                const OutputFile& output) {
  AboutFile(output.Shown(), [&] {
    try {
      if (format.Json())
        WriteFileStreamed(output.Path(), [&](std::ostream& out) { WriteJsonLines(grid, kind, out); });
      else
        ExportGrid(grid, kind, output.Path(), *format.workbook, session.progress);
    } catch (const UserError& e) {
      if (!output.Scratch()) throw;
      throw UserError(WithoutScratch(e.what(), *output.Scratch()));
    }
  });
  session.Deliver(output);
}

// The format OUT is written in; --separator picks the CSV format of that
// separator.
SheetFormat OutputFormat(const Arguments& arguments, const std::string& outWord) {
  SheetFormat format = SheetFormatOf(arguments, outWord);
  if (!arguments.Has("--separator")) return format;
  if (format.Json() || format.workbook->separator == 0)
    throw UsageError(Tr("export: --separator — только для .csv"));
  const std::string separator = arguments.Option("--separator");
  const WorkbookFormat* csv =
      separator.size() == 1 ? FormatWithSeparator(*format.workbook, separator[0]) : nullptr;
  if (!csv) throw UsageError(Tr("--separator: «{0}» — нужен «,» или «;»", separator));
  format.workbook = csv;
  return format;
}

int RunExport(Session& session, const Arguments& arguments) {
  const std::string& file = arguments.files[0];
  const std::string& outWord = arguments.files[1];
  if (IsTranslationFile(outWord)) {
    if (arguments.Has("--separator")) throw UsageError(Tr("export: --separator — только для .csv"));
    return RunTranslationExport(session, arguments);
  }
  if (arguments.Has("--language")) throw UsageError(Tr("export: --language — только для .po и .pot"));
  if (arguments.Has("--bilingual")) {
    const SheetFormat format = OutputFormat(arguments, outWord);
    if (format.Json()) throw UsageError(Tr("export: --bilingual — для .xlsx, .xls, .ods и .csv"));
    return RunTranslationExport(session, arguments, format.workbook);
  }
  if (arguments.Has("--translation"))
    throw UsageError(Tr("export: --translation — только для .po, .pot и --bilingual"));
  const FileKind& kind = session.KindOf(arguments, file, outWord);
  const SheetFormat format = OutputFormat(arguments, outWord);
  const InputFile input = session.OpenInput(file);
  Grid grid;
  session.Load(input, kind, grid);
  if (format.Json() && outWord == "-") {
    WriteJsonLines(grid, kind, session.out);  // no need of a whole file first
    session.FinishOutput();
  } else {
    WriteSheet(session, grid, kind, format, session.OpenOutput(outWord, "sheet" + format.extension, false));
  }
  return kExitDone;
}

}  // namespace

Command ExportCommand() {
  Command command;
  command.name = "export";
  command.synopsis = "FILE OUT [--kind NAME] [--format " + SheetFormatNames() +
                     "] [--separator ,|;] [--bilingual] [--translation TRANSLATED] [--language LL]";
  command.summary =
      TrNoop("записывает таблицу FILE в лист OUT, как экспорт в редакторе, или её тексты в .po/.pot");
  command.details = TrNoop(
      "Формат — по расширению OUT: .xlsx, .xls, .ods, .csv (UTF-8 с BOM) или .json (JSON Lines,\n"
      "как dump --format json). «-» вместо FILE — стандартный ввод (нужен --kind), вместо\n"
      "OUT — стандартный вывод (формат задаёт --format).\n"
      "--separator ';' — CSV через точку с запятой, как его ждёт Excel с русскими настройками\n"
      "(по умолчанию — запятая); импорт узнаёт любой из них.\n"
      "Для перевода — .pot (шаблон) или .po: по записи на каждый непустой переводимый текст,\n"
      "msgctxt — ключ записи и имя столбца (1001|name); в комментариях — другие тексты записи,\n"
      "предел длины поля (max-length:N) и метки, которые перевод должен сохранить. С --translation\n"
      "TRANSLATED msgstr берётся из записи с тем же ключом в TRANSLATED, где её текст отличается.\n"
      "--language LL пишет язык перевода в заголовок .po (переводы остаются пустыми).\n"
      "--bilingual: в лист — двуязычная таблица «key | column | original | translation | limit»,\n"
      "по строке на текст, как для .po (с --translation — с переводом); её принимает import --into.\n");
  command.options = {"--kind", "--format", "--separator", "--bilingual", "--translation", "--language"};
  command.minFiles = command.maxFiles = 2;
  command.run = RunExport;
  return command;
}

}  // namespace orvanel
