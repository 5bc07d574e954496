#include "cli.h"
#include "command.h"
#include "tables/ui_text.h"

namespace orvanel {
namespace {

int RunResave(Session& session, const Arguments& arguments) {
  const std::string& file = arguments.files[0];
  const std::string& outWord = arguments.files[1];
  const FileKind& kind = session.KindOf(arguments, file, outWord);
  ExpectWritable(kind, outWord);
  const InputFile input = session.OpenInput(file);
  Grid grid;
  session.Load(input, kind, grid);
  session.Save(grid, kind, session.OpenOutput(outWord, kind.fileName, true));
  return kExitDone;
}

}  // namespace

Command ResaveCommand() {
  Command command;
  command.name = "resave";
  command.synopsis = "FILE OUT [--kind NAME]";
  command.summary = TrNoop("открывает таблицу FILE и сохраняет её в OUT, как сохранение в редакторе");
  command.details = TrNoop(
      "К OUT добавляется «.dat», если имя не кончается на «.dat».\n"
      "«-» вместо FILE — стандартный ввод (нужен --kind), вместо OUT — стандартный вывод.\n");
  command.options = {"--kind"};
  command.minFiles = command.maxFiles = 2;
  command.run = RunResave;
  return command;
}

}  // namespace orvanel
