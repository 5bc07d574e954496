#include "command.h"
#include "tables/file_kind.h"

namespace orvanel {

const std::vector<Command>& AllCommands() {
  static const std::vector<Command> commands = {
      DumpCommand(), ResaveCommand(), ImportCommand(), ExportCommand(),   SyncTitlesCommand(),
      DiffCommand(), KindCommand(),   MergeCommand(),  FindTextCommand(), HelpCommand(),
  };
  return commands;
}

const Command* FindCommand(const std::string& name) {
  for (const Command& command : AllCommands())
    if (command.name == name) return &command;
  return nullptr;
}

namespace {

std::string KindNames() {
  std::string names = "NAME (--kind NAME или --kind=NAME) — одно из имён:\n";
  for (const FileKind* kind : AllFileKinds()) names += "       " + kind->fileName + "\n";
  return names;
}

bool TakesKind(const Command& command) {
  for (const std::string& option : command.options)
    if (option == "--kind") return true;
  return false;
}

}  // namespace

std::string ToolUsage() {
  std::string usage = "использование: orvanel-dat КОМАНДА ...\n";
  for (const Command& command : AllCommands())
    usage += "       orvanel-dat " + command.name + " " + command.synopsis + "\n           " +
             command.summary + "\n";
  usage += "       orvanel-dat --version\n" + KindNames();
  return usage;
}

std::string CommandUsage(const Command& command) {
  std::string usage =
      "использование: orvanel-dat " + command.name + " " + command.synopsis + "\n" + command.summary + "\n";
  usage += command.details;
  if (TakesKind(command)) usage += KindNames();
  return usage;
}

}  // namespace orvanel
