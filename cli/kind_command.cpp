#include "cli.h"
#include "command.h"
#include "failures.h"
#include "shell/kind_ranking.h"
#include "tables/ui_text.h"

namespace orvanel {
namespace {

// Prints the kinds whose reading fits the file, best first, one a line.
int RunKind(Session& session, const Arguments& arguments) {
  const std::string& file = arguments.files[0];
  // The word goes on to RankKinds as a path, so "-" has no special meaning here.
  session.ExpectInputFile(file);
  const std::vector<KindFit> ranked = AboutFile(file, [&] { return RankKinds(file, session.progress); });
  bool any = false;
  for (const KindFit& fit : ranked) {
    // Stopping here relies on the ranking to place fitting kinds before the others.
    if (!fit.stats.Fits()) break;
    session.out << fit.kind->fileName << "\n";
    any = true;
  }
  session.FinishOutput();
  if (!any) throw FileFailure(file, Tr("файл не подходит ни к одному виду таблицы."));
  return kExitDone;
}

}  // namespace

Command KindCommand() {
  Command command;
  command.name = "kind";
  command.synopsis = "FILE";
  command.summary = TrNoop("печатает виды таблиц, которым подходит файл FILE, лучший первым");
  command.details = TrNoop(
      "Подходит вид, при чтении которым заголовок, число записей и конец файла сходятся.\n"
      "Код выхода 1, когда файл не подходит ни к одному виду.\n");
  command.minFiles = command.maxFiles = 1;
  command.run = RunKind;
  return command;
}

}  // namespace orvanel
