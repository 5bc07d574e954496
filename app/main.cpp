// orvanel-dat-editor: the desktop editor of the game's client tables.
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTableView>
#include <QTranslator>

#include "platform/main_window.h"
#include "platform/qt_dialogs.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The interface is Russian; so are Qt's own dialogs and buttons.
  QTranslator qtTexts;
  if (qtTexts.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTexts);
  orvanel::QtDialogs dialogs;
  orvanel::MainWindow window(dialogs);
  dialogs.SetOwners(&window, window.view());
  window.show();
  // A table named on the command line opens at once.
  const QStringList args = QApplication::arguments();
  if (args.size() > 1) window.editor().OpenFile(args.at(1).toStdString());
  return QApplication::exec();
}
