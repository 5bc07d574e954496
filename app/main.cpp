// orvanel-dat-editor: the desktop editor of the game's client tables.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "platform/main_window.h"
#include "platform/qt_dialogs.h"
#include "platform/settings.h"
#include "tables/file_kind.h"

#ifndef ORVANEL_VERSION
#define ORVANEL_VERSION "unknown"
#endif

namespace {

std::string Usage() {
  std::string usage =
      "usage: orvanel-dat-editor [FILE]\n"
      "       orvanel-dat-editor --version | --help\n"
      "Opens the table FILE (or nothing) in the editor. The table's kind comes\n"
      "from the file's name, one of:\n";
  for (const orvanel::FileKind* kind : orvanel::AllFileKinds()) usage += "       " + kind->fileName + "\n";
  usage +=
      "A file of another name is opened as the kind chosen in a dialog.\n"
      "\"--\" ends the options: orvanel-dat-editor -- --odd-name.dat\n";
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
      std::fprintf(stderr, "orvanel-dat-editor: unknown option %s\n%s", arg, Usage().c_str());
      args.exitStatus = 2;
      return args;
    } else if (args.file) {
      std::fprintf(stderr, "orvanel-dat-editor: one file at a time\n%s", Usage().c_str());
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
  // Help and version need no display.
  const Arguments args = ReadArguments(argc, argv);
  if (args.exitStatus) return *args.exitStatus;

  QApplication app(argc, argv);
  // The interface is Russian; so are Qt's own dialogs and buttons.
  QTranslator qtTexts;
  if (qtTexts.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTexts);
  // The file dialogs start in the working folder until a file is chosen in
  // this run: make that the folder of the table opened last time. A file
  // named on the command line is taken relative to where the editor started.
  const QString file =
      args.file ? QFileInfo(QString::fromLocal8Bit(args.file->c_str())).absoluteFilePath() : QString();
  const QString lastFolder = orvanel::settings::LastFolder();
  if (!lastFolder.isEmpty() && QDir(lastFolder).exists()) QDir::setCurrent(lastFolder);

  orvanel::QtDialogs dialogs;
  orvanel::MainWindow window(dialogs);
  dialogs.SetOwners(&window, window.view());
  window.show();
  if (!file.isEmpty()) window.editor().OpenFile(file.toStdString());
  return QApplication::exec();
}
