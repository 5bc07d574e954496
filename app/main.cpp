// orvanel-dat-editor: the desktop editor of the game's client tables.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "app/editor_start.h"
#include "platform/language_menu.h"
#include "tables/file_kind.h"

#ifdef _WIN32
#include "cli/windows_console.h"
#endif

#ifndef ORVANEL_VERSION
#define ORVANEL_VERSION "unknown"
#endif

namespace {

using orvanel::Tr;

std::string Usage() {
  std::string usage =
      Tr("usage: orvanel-dat-editor [FILE]\n"
         "       orvanel-dat-editor --version | --help\n"
         "Открывает в редакторе таблицу FILE (или ничего). Вид таблицы\n"
         "определяется по имени файла, одному из:\n");
  for (const orvanel::FileKind* kind : orvanel::AllFileKinds()) usage += "       " + kind->fileName + "\n";
  usage +=
      Tr("Файл с другим именем открывается как вид, выбранный в диалоге.\n"
         "\"--\" завершает ключи: orvanel-dat-editor -- --odd-name.dat\n"
         "Язык меню и сообщений выбирается в меню «Правка» → «Язык», иначе по\n"
         "LANGUAGE, LC_ALL, LC_MESSAGES и LANG (LANG=en_US.UTF-8: по-английски).\n");
  return usage;
}

// Prints the help or a message; on Windows into the console the editor was
// started from, where the text reads right whatever its code page.
void Print(std::FILE* stream, const std::string& text) {
#ifdef _WIN32
  const auto which = stream == stdout ? orvanel::StandardStream::Output : orvanel::StandardStream::Error;
  if (orvanel::WriteToConsole(which, text)) return;
#endif
  std::fputs(text.c_str(), stream);
}

// What the command line asks for: the table to open, or an exit status
// once the help, the version or a usage error has been printed.
struct Arguments {
  std::optional<std::string> file;
  std::optional<int> exitStatus;
};

Arguments ReadArguments(int argc, char** argv) {
  Arguments args;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!optionsEnded && std::strcmp(arg, "--") == 0) {
      optionsEnded = true;
    } else if (!optionsEnded && (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)) {
      Print(stdout, Usage());
      args.exitStatus = 0;
      return args;
    } else if (!optionsEnded && std::strcmp(arg, "--version") == 0) {
      Print(stdout, "orvanel-dat-editor " ORVANEL_VERSION "\n");
      args.exitStatus = 0;
      return args;
    } else if (!optionsEnded && arg[0] == '-' && arg[1] != '\0') {
      Print(stderr, "orvanel-dat-editor: " + Tr("неизвестный ключ {0}", arg) + "\n" + Usage());
      args.exitStatus = 2;
      return args;
    } else if (args.file) {
      Print(stderr,
            "orvanel-dat-editor: " + std::string(Tr("можно открыть только один файл")) + "\n" + Usage());
      args.exitStatus = 2;
      return args;
    } else {
      args.file = arg;
    }
  }
  return args;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef SIGXFSZ
  // A file-size limit then makes a write fail with its error, which the
  // save reports while the table stays open, instead of ending the editor.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  // The language first: the help speaks it too.
  orvanel::SetUiLanguage(orvanel::StartLanguage());
  // Help and version need no display.
  const Arguments args = ReadArguments(argc, argv);
  if (args.exitStatus) return *args.exitStatus;

  return orvanel::RunEditor(argc, argv, args.file);
}
