// orvanel-dat-editor: the desktop editor of the game's client tables.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "app/editor_start.h"
#include "platform/language_menu.h"
#include "tables/file_kind.h"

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
      std::fputs(Usage().c_str(), stdout);
      args.exitStatus = 0;
      return args;
    } else if (!optionsEnded && std::strcmp(arg, "--version") == 0) {
      std::puts("orvanel-dat-editor " ORVANEL_VERSION);
      args.exitStatus = 0;
      return args;
    } else if (!optionsEnded && arg[0] == '-' && arg[1] != '\0') {
      std::fprintf(stderr, "orvanel-dat-editor: %s\n%s", Tr("неизвестный ключ {0}", arg).c_str(),
                   Usage().c_str());
      args.exitStatus = 2;
      return args;
    } else if (args.file) {
      std::fprintf(stderr, "orvanel-dat-editor: %s\n%s", Tr("можно открыть только один файл"),
                   Usage().c_str());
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
