#pragma once
// The tool's commands, one table of them: each with its usage text, the
// options it takes and its handler. A new command is a file of its own that
// defines a function returning its Command, and one line in AllCommands().

#include <string>
#include <vector>

#include "arguments.h"
#include "session.h"

namespace orvanel {

struct Command {
  std::string name;                  // "dump"
  std::string synopsis;              // "FILE [--kind NAME]": what follows the name
  std::string summary;               // one line for the list of commands
  std::string details;               // the lines of `help COMMAND` after the synopsis
  std::vector<std::string> options;  // the options it takes besides --help
  std::size_t minFiles = 0;          // how many file names it takes
  std::size_t maxFiles = 0;
  // Does the work and returns the exit status; failures are thrown
  // (UsageError, FileFailure, UserError).
  int (*run)(Session& session, const Arguments& arguments) = nullptr;
  // The exit status of a failure: 1, or 2 for a command whose 1 means a result.
  int failureStatus = 1;
};

// Every command, in the order the usage lists them.
const std::vector<Command>& AllCommands();
// The command named name, or nullptr.
const Command* FindCommand(const std::string& name);

// The commands themselves, each in its own file.
Command DumpCommand();
Command ResaveCommand();
Command ImportCommand();
Command ExportCommand();
Command SyncTitlesCommand();
Command DiffCommand();
Command KindCommand();
Command MergeCommand();
Command FindTextCommand();
Command CheckCommand();
Command HelpCommand();

// The usage of the whole tool, for --help.
std::string ToolUsage();
// One command's usage, for `help COMMAND` and `COMMAND --help`.
std::string CommandUsage(const Command& command);

}  // namespace orvanel
