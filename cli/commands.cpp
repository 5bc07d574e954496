#include "command.h"
#include "tables/file_kind.h"
#include "tables/ui_text.h"

namespace orvanel {

const std::vector<Command>& AllCommands() {
  static const std::vector<Command> commands = {
      DumpCommand(), ResaveCommand(), ImportCommand(),   ExportCommand(), SyncTitlesCommand(), DiffCommand(),
      KindCommand(), MergeCommand(),  FindTextCommand(), CheckCommand(),  HelpCommand(),
  };
  return commands;
}

const Command* FindCommand(const std::string& name) {
  for (const Command& command : AllCommands())
    if (command.name == name) return &command;
  return nullptr;
}

namespace {

// Lists the kinds from AllFileKinds, one to a line, so the help follows the table of kinds.
std::string KindNames() {
  std::string names = Tr("NAME (--kind NAME или --kind=NAME) — одно из имён:\n");
  for (const FileKind* kind : AllFileKinds()) names += "       " + kind->fileName + "\n";
  return names;
}

// Every command takes --lang.
constexpr const char* kLanguageUsage = TrNoop(
    "--lang ru|en — язык сообщений; без него — по LANGUAGE, LC_ALL, LC_MESSAGES и LANG\n"
    "(LANG=en_US.UTF-8 — по-английски), иначе по-русски.\n");

// Decides whether the help of one command needs the long list of kind names.
bool TakesKind(const Command& command) {
  for (const std::string& option : command.options)
    if (option == "--kind") return true;
  return false;
}

}  // namespace

std::string ToolUsage() {
  std::string usage = Tr("использование: orvanel-dat КОМАНДА ...\n");
  for (const Command& command : AllCommands())
    usage += "       orvanel-dat " + command.name + " " + command.synopsis + "\n           " +
             Tr(command.summary) + "\n";
  usage += "       orvanel-dat --version\n" + KindNames() + Tr(kLanguageUsage);
  return usage;
}

std::string CommandUsage(const Command& command) {
  std::string usage =
      Tr("использование: orvanel-dat {0} {1}\n", command.name, command.synopsis) + Tr(command.summary) + "\n";
  usage += Tr(command.details);
  if (TakesKind(command)) usage += KindNames();
  return usage;
}

}  // namespace orvanel
