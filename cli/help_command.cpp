/*
 * Prints the whole tool's usage when no command is named and one command's usage when one is, then
 * flushes so that a failed write is reported.
 */
#include "command.h"
#include "failures.h"
#include "tables/ui_text.h"

namespace orvanel {
namespace {

int RunHelp(Session& session, const Arguments& arguments) {
  if (arguments.files.empty()) {
    session.out << ToolUsage();
  } else {
    // An unknown word gives null here and ends as wrong usage, with nothing printed yet.
    const Command* command = FindCommand(arguments.files[0]);
    if (!command) throw UsageError(Tr("неизвестная команда: {0}", arguments.files[0]));
    session.out << CommandUsage(*command);
  }
  session.FinishOutput();
  return 0;
}

}  // namespace

Command HelpCommand() {
  Command command;
  command.name = "help";
  command.synopsis = "[COMMAND]";
  command.summary = TrNoop("печатает описание команды COMMAND (то же, что COMMAND --help) или этот список");
  command.maxFiles = 1;
  command.run = RunHelp;
  return command;
}

}  // namespace orvanel
