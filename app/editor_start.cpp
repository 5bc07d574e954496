#include "editor_start.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/language_menu.h"
#include "platform/qt_dialogs.h"
#include "shell/preloaded_table.h"

namespace orvanel {

int RunEditor(int& argc, char** argv, const std::optional<std::string>& file, const StartHooks& hooks) {
  // A file named on the command line is taken relative to where the editor
  // started. It loads while Qt starts and the window is being built.
  const QString path = file ? QFileInfo(QString::fromLocal8Bit(file->c_str())).absoluteFilePath() : QString();
  std::optional<PreloadedTable> preloaded;
  if (!path.isEmpty()) preloaded.emplace(path.toStdString());

  QApplication app(argc, argv);
  // Qt's own dialogs and buttons speak the editor's language: Russian from
  // Qt's translations, English as Qt is written.
  QTranslator qtTexts;
  if (CurrentUiLanguage() == UiLanguage::Russian &&
      qtTexts.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTexts);

  QtDialogs dialogs;
  Program program(dialogs);
  dialogs.SetOwners(&program.window, program.window.view());
  if (hooks.built) hooks.built(program);
  program.window.show();
  if (preloaded) program.editor.OpenPreloaded(*preloaded);
  if (hooks.opened) hooks.opened(program);
  return QApplication::exec();
}

}  // namespace orvanel
