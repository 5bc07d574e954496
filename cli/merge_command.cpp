#include "cli.h"
#include "command.h"
#include "exchange/merge_report.h"
#include "exchange/po_file.h"
#include "exchange/po_merge.h"
#include "exchange/po_translation.h"
#include "failures.h"
#include "shell/file_identity.h"
#include "shell/file_save.h"
#include "shell/table_io.h"
#include "shell/translation_merge.h"
#include "tables/ui_text.h"
#include "translation_files.h"

namespace orvanel {
namespace {

// NEW names the kind (or --kind does); OLD and TRANSLATED must be of it.
const FileKind& MergeKind(const Session& session, const Arguments& arguments) {
  const std::string& newer = arguments.files[1];
  const FileKind& kind = session.KindOf(arguments, newer, arguments.files[3]);
  for (std::size_t i : {0u, 2u})
    if (!IsTranslationFile(arguments.files[i]) && &session.KindOf(arguments, arguments.files[i]) != &kind)
      throw FileFailure(arguments.files[i],
                        Tr("таблица другого вида, чем «{0}»; вид всех задаёт --kind NAME.", newer));
  return kind;
}

// merge OLD NEW TRANSLATED OUT.po: the new version's catalog, each entry's
// translation and state carried from TRANSLATED (a PO file or a table).
int RunPoMerge(Session& session, const Arguments& arguments, const FileKind& kind) {
  const std::string& translatedFile = arguments.files[2];
  const std::string& outFile = arguments.files[3];
  if (!IsTranslationFile(outFile))
    throw UsageError(Tr("merge: перевод в PO-файле сливается в PO-файл: OUT должен быть .po"));
  if (arguments.Has("--report"))
    throw UsageError(Tr("merge: --report — для таблиц; в .po изменённое помечено fuzzy"));
  Grid older, newer;
  session.Load(session.OpenInput(arguments.files[0]), kind, older);
  session.Load(session.OpenInput(arguments.files[1]), kind, newer);
  PoCatalog translated;
  if (IsTranslationFile(translatedFile)) {
    session.ExpectInputFile(translatedFile);
    translated = AboutFile(translatedFile, [&] { return ReadPoFile(translatedFile); });
  } else {
    Grid table;
    session.Load(session.OpenInput(translatedFile), kind, table);
    translated = TranslationCatalog(kind, older, PoExportOptions{}, &table);
  }
  const PoMerge merge = MergePoCatalog(kind, older, newer, translated);
  AboutFile(outFile, [&] { WritePoFile(merge.catalog, outFile); });
  session.err << outFile << ": " << DescribePoMerge(merge.counts) << "\n";
  return kExitDone;
}

int RunMerge(Session& session, const Arguments& arguments) {
  const std::string& outFile = arguments.files[3];
  const FileKind& kind = MergeKind(session, arguments);
  if (IsTranslationFile(outFile) || IsTranslationFile(arguments.files[2]))
    return RunPoMerge(session, arguments, kind);
  ExpectWritable(kind, outFile);
  // One file cannot be both: one of the two would silently be lost.
  if (arguments.Has("--report") && outFile != "-" &&
      SamePlace(arguments.Option("--report"), SaveTargetName(outFile)))
    throw UsageError(Tr("merge: --report «{0}» — это и есть OUT; отчёт пишется в другой файл",
                        arguments.Option("--report")));
  // Any one of the three may be "-", standard input.
  // NEW becomes OUT where it is loaded, translated cell by cell.
  Grid older, out, translated;
  Grid* grids[] = {&older, &out, &translated};
  for (std::size_t i = 0; i < 3; ++i) session.Load(session.OpenInput(arguments.files[i]), kind, *grids[i]);
  const MergeResult result = MergeTranslationInto(kind, older, translated, out);
  // The report comes first, so that OUT is never written by a run that fails.
  if (arguments.Has("--report")) {
    const std::string report = arguments.Option("--report");
    AboutFile(report, [&] { WriteFileAtomically(report, MergeReportCsv(kind, result)); });
  }
  session.Save(out, kind, outFile);
  session.err << (outFile == "-" ? Tr(kStandardOutput) : SaveTargetName(outFile)) << ": "
              << DescribeMerge(result) << DescribeTokenProblems(result.tokenProblems) << "\n";
  return kExitDone;
}

}  // namespace

Command MergeCommand() {
  Command command;
  command.name = "merge";
  command.synopsis = "OLD NEW TRANSLATED OUT [--kind NAME] [--report FILE.csv]";
  command.summary =
      TrNoop("переносит перевод TRANSLATED старой версии OLD в новую версию NEW и сохраняет в OUT");
  command.details = TrNoop(
      "OUT — записи, порядок и непереводимые ячейки NEW; переводимый текст берётся из TRANSLATED,\n"
      "где текст NEW равен тексту OLD для того же ключа и столбца. Изменённые тексты остаются\n"
      "как в NEW, новые записи — как в NEW, удалённые пропадают. --report FILE.csv перечисляет\n"
      "всё, что ждёт переводчика: изменённое, новое и удалённое, со старым и новым оригиналом\n"
      "и старым переводом; заполненный столбец translation отчёта принимает import REPORT OUT\n"
      "--into OUT. Итог — одной строкой на стандартный вывод ошибок; переводы, равные\n"
      "оригиналу, в нём сосчитаны отдельно.\n"
      "OUT.po (TRANSLATED — таблица или PO-файл, сделанный для OLD): каталог NEW, где перевод\n"
      "неизменённого текста перенесён с его состоянием (перевод, равный оригиналу, — тоже\n"
      "перевод), у изменённого старый перевод — подсказка с пометкой fuzzy и старым оригиналом\n"
      "(#| msgid), как у msgmerge --previous, а новый ждёт перевода.\n");
  command.options = {"--kind", "--report"};
  command.minFiles = command.maxFiles = 4;
  command.run = RunMerge;
  return command;
}

}  // namespace orvanel
