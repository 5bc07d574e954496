// orvanel-dat-editor: the desktop editor of the game's client tables.
#include <QApplication>
#include <QStringList>
#include <QTableView>

#include "platform/main_window.h"
#include "platform/qt_dialogs.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  orvanel::QtDialogs dialogs;
  orvanel::MainWindow window(dialogs);
  dialogs.SetOwners(&window, window.view());
  window.show();
  // A table named on the command line opens at once.
  const QStringList args = QApplication::arguments();
  if (args.size() > 1) window.editor().OpenFile(args.at(1).toStdString());
  return QApplication::exec();
}
