#include "cli.h"
#include "command.h"
#include "exchange/merge_report.h"
#include "failures.h"
#include "shell/file_identity.h"
#include "shell/file_save.h"
#include "shell/table_io.h"
#include "shell/translation_merge.h"
#include "tables/ui_text.h"

namespace orvanel {
namespace {

// NEW names the kind (or --kind does); OLD and TRANSLATED must be of it.
const FileKind& MergeKind(const Session& session, const Arguments& arguments) {
  const std::string& newer = arguments.files[1];
  const FileKind& kind = session.KindOf(arguments, newer, arguments.files[3]);
  for (std::size_t i : {0u, 2u})
    if (&session.KindOf(arguments, arguments.files[i]) != &kind)
      throw FileFailure(arguments.files[i],
                        Tr("таблица другого вида, чем «{0}»; вид всех задаёт --kind NAME.", newer));
  return kind;
}

int RunMerge(Session& session, const Arguments& arguments) {
  const std::string& outFile = arguments.files[3];
  const FileKind& kind = MergeKind(session, arguments);
  ExpectWritable(kind, outFile);
  // One file cannot be both: one of the two would silently be lost.
  if (arguments.Has("--report") && outFile != "-" &&
      SamePlace(arguments.Option("--report"), SaveTargetName(outFile)))
    throw UsageError(Tr("merge: --report «{0}» — это и есть OUT; отчёт пишется в другой файл",
                        arguments.Option("--report")));
  // Any one of the three may be "-", standard input.
  Grid older, newer, translated, out;
  Grid* grids[] = {&older, &newer, &translated};
  for (std::size_t i = 0; i < 3; ++i) session.Load(session.OpenInput(arguments.files[i]), kind, *grids[i]);
  PrepareGrid(out, kind);
  const MergeResult result = MergeTranslation(kind, older, newer, translated, out);
  // The report comes first, so that OUT is never written by a run that fails.
  if (arguments.Has("--report")) {
    const std::string report = arguments.Option("--report");
    AboutFile(report, [&] { WriteFileAtomically(report, MergeReportCsv(kind, result)); });
  }
  session.Save(out, kind, outFile);
  session.err << (outFile == "-" ? Tr(kStandardOutput) : SaveTargetName(outFile)) << ": "
              << DescribeMerge(result) << "\n";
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
      "и старым переводом. Итог — одной строкой на стандартный вывод ошибок.\n");
  command.options = {"--kind", "--report"};
  command.minFiles = command.maxFiles = 4;
  command.run = RunMerge;
  return command;
}

}  // namespace orvanel
