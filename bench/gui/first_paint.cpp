// The editor from its start to the first painted grid of a table: the start
// of orvanel-dat-editor FILE itself (RunEditor), but the program ends as soon as the grid
// holding the table has been painted once, at once and without tearing the
// window down, so that the time of the process is the time to that paint.
// bench/compare.sh times it.
// Usage: first_paint FILE (set QT_QPA_PLATFORM=offscreen without a display).
#include <QApplication>
#include <QEvent>
#include <QTableView>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/editor_start.h"
#include "platform/language_menu.h"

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
  QuitAfterPaint quit;
  orvanel::StartHooks hooks;
  hooks.built = [&](orvanel::Program& program) {
    program.window.view()->viewport()->installEventFilter(&quit);
  };
  hooks.opened = [&](orvanel::Program&) {
    quit.opened = true;
    // A grid that is never painted is a failure, not a hang.
    QTimer::singleShot(120000, qApp, [] { QCoreApplication::exit(1); });
  };
  const int status = orvanel::RunEditor(argc, argv, std::string(argv[1]), hooks);
  if (!quit.painted) std::fprintf(stderr, "first_paint: the grid was never painted\n");
  return quit.painted ? status : 1;
}
