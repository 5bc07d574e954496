#include "cli.h"

#include <iostream>
#include <optional>
#include <ostream>

#include "command.h"
#include "failures.h"
#include "tables/ui_language.h"
#include "terminal_progress.h"

namespace orvanel {
namespace {

#ifndef ORVANEL_VERSION
#define ORVANEL_VERSION "unknown"
#endif

// The line after a usage error's own.
constexpr const char* kMoreHelp = TrNoop("подробнее: orvanel-dat --help\n");

// Sets the language --lang asks for, if any.
void ChooseLanguage(const std::vector<std::string>& args) {
  const std::string name = LanguageOption(args);
  if (name.empty()) return;
  const std::optional<UiLanguage> chosen = ParseUiLanguage(name);
  if (!chosen) throw UsageError(Tr("--lang: нужно ru или en, а не «{0}»", name));
  SetUiLanguage(*chosen);
}

// The command that args ask for: help for --help (of the tool or of one
// command), nullptr for --version.
const Command* ChosenCommand(const Arguments& arguments) {
  if (arguments.version) {
    if (!arguments.command.empty() || !arguments.files.empty() || !arguments.options.empty() ||
        arguments.help)
      throw UsageError(Tr("--version не берёт других слов"));
    return nullptr;
  }
  if (arguments.command.empty() && !arguments.help) throw UsageError(Tr("не указана команда"));
  const Command* command = arguments.command.empty() ? FindCommand("help") : FindCommand(arguments.command);
  if (!command) throw UsageError(Tr("неизвестная команда: {0}", arguments.command));
  return command;
}

void ExpectFitsCommand(const Command& command, const Arguments& arguments) {
  for (const auto& option : arguments.options) {
    bool taken = false;
    for (const std::string& name : command.options) taken = taken || name == option.first;
    if (!taken) throw UsageError(Tr("{0}: ключ {1} здесь не нужен", command.name, option.first));
  }
  const std::size_t files = arguments.files.size();
  if (files < command.minFiles || files > command.maxFiles)
    throw UsageError(
        Tr("{0}: имён файлов дано {1}; нужно: orvanel-dat {0} {2}", command.name, files, command.synopsis));
}

int Run(Session& session, const Arguments& arguments) {
  const Command* command = ChosenCommand(arguments);
  if (!command) {
    session.out << "orvanel-dat " << ORVANEL_VERSION << "\n";
  } else if (arguments.help && !arguments.command.empty()) {
    session.out << CommandUsage(*command);  // COMMAND --help
  } else {
    ExpectFitsCommand(*command, arguments);
    return command->run(session, arguments);
  }
  session.FinishOutput();
  return kExitDone;
}

// The start of a message about a failure that no one file caused: the files
// the command was given, so that the user knows which work failed.
std::string FilesOf(const Arguments& arguments) {
  std::string files;
  for (const std::string& file : arguments.files) files += (files.empty() ? "" : ", ") + file;
  return files.empty() ? "orvanel-dat" : files;
}

// The exit status of a failure of the command args name.
int FailureStatus(const Arguments& arguments) {
  const Command* command = FindCommand(arguments.command);
  return command ? command->failureStatus : kExitFailed;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
           bool showProgress) {
  NoProgress silent;
  TerminalProgress terminal(err);
  Session session{in, out, err, showProgress ? static_cast<Progress&>(terminal) : silent};
  Arguments arguments;
  // --lang holds for this run only; the caller's language comes back after it.
  const ScopedUiLanguage callersLanguage(CurrentUiLanguage());
  try {
    ChooseLanguage(args);
    arguments = ParseArguments(args);
    return Run(session, arguments);
  } catch (const UsageError& e) {
    err << "orvanel-dat: " << e.what() << "\n" << Tr(kMoreHelp);
    return kExitUsage;
  } catch (const FileFailure& e) {
    err << e.what() << "\n";
  } catch (const UserError& e) {
    err << "orvanel-dat: " << e.what() << "\n";
  } catch (const std::exception& e) {
    err << DescribeUnexpectedFailure(e, FilesOf(arguments)) << "\n";
  }
  return FailureStatus(arguments);
}

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool showProgress) {
  return RunCli(args, std::cin, out, err, showProgress);
}

}  // namespace orvanel
