// The editor from its start to the first painted grid of a table: the same
// start as orvanel-dat-editor FILE, but the program ends as soon as the grid
// holding the table has been painted once, at once and without tearing the
// window down, so that the time of the process is the time to that paint.
// bench/compare.sh times it.
// Usage: first_paint FILE (set QT_QPA_PLATFORM=offscreen without a display).
#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTableView>
#include <QTimer>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>

#include "app/program.h"
#include "platform/language_menu.h"
#include "platform/qt_dialogs.h"

namespace {

// Ends the event loop right after the first paint once the table is open.
class QuitAfterPaint final : public QObject {
 public:
  bool opened = false;
  bool painted = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (opened && !painted && event->type() == QEvent::Paint) {
      painted = true;
      QTimer::singleShot(0, qApp, [] {  // after this paint is done
        std::fflush(nullptr);
        std::_Exit(0);
      });
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

int main(int argc, char** argv) {
  orvanel::SetUiLanguage(orvanel::StartLanguage());
  if (argc != 2) {
    std::fprintf(stderr, "usage: first_paint FILE\n");
    return 2;
  }
  orvanel::PreloadedTable preloaded(
      QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath().toStdString());
  QApplication app(argc, argv);
  QTranslator qtTexts;
  if (orvanel::CurrentUiLanguage() == orvanel::UiLanguage::Russian &&
      qtTexts.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTexts);
  orvanel::QtDialogs dialogs;
  orvanel::Program program(dialogs);
  dialogs.SetOwners(&program.window, program.window.view());
  orvanel::MainWindow& window = program.window;
  QuitAfterPaint quit;
  window.view()->viewport()->installEventFilter(&quit);
  window.show();
  window.editor().OpenPreloaded(preloaded);
  quit.opened = true;
  // A grid that is never painted is a failure, not a hang.
  QTimer::singleShot(120000, qApp, [] { QCoreApplication::exit(1); });
  const int status = QApplication::exec();
  if (!quit.painted) std::fprintf(stderr, "first_paint: the grid was never painted\n");
  return quit.painted ? status : 1;
}
