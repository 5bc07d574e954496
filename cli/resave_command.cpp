#include "cli.h"
#include "command.h"

namespace orvanel {
namespace {

int RunResave(Session& session, const Arguments& arguments) {
  const std::string& file = arguments.files[0];
  const std::string& outFile = arguments.files[1];
  const FileKind& kind = session.KindOf(arguments, file, outFile);
  session.ExpectInputFile(file);
  ExpectWritable(kind, outFile);
  Grid grid;
  session.Load(file, kind, grid);
  session.Save(grid, kind, outFile);
  return kExitDone;
}

}  // namespace

Command ResaveCommand() {
  Command command;
  command.name = "resave";
  command.synopsis = "FILE OUT [--kind NAME]";
  command.summary = "открывает таблицу FILE и сохраняет её в OUT, как сохранение в редакторе";
  command.details = "К OUT добавляется «.dat», если имя не кончается на «.dat».\n";
  command.options = {"--kind"};
  command.minFiles = command.maxFiles = 2;
  command.run = RunResave;
  return command;
}

}  // namespace orvanel
