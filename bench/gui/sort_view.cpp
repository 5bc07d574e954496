// The editor's sort of a table by a header click, in the real main window
// (offscreen): the time of the first click on a column (ascending, from the
// file's order) and of the second (descending). Prints
//   ascending_ms descending_ms
// for bench/compare.sh, which compares the times on tables of different
// lengths.
// Usage: sort_view FILE COLUMN (set QT_QPA_PLATFORM=offscreen without a
// display).
#include <QApplication>
#include <QHeaderView>
#include <QStringList>
#include <QTableView>
#include <chrono>
#include <cstdio>

#include "app/program.h"
#include "platform/qt_dialogs.h"

namespace {

// The time of one header click on column, in ms, with what it repaints.
double TimedClick(QHeaderView* header, int column) {
  const auto start = std::chrono::steady_clock::now();
  emit header->sectionClicked(column);
  QApplication::processEvents();
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  return took.count();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  bool number = false;
  const int column = args.size() == 3 ? args.at(2).toInt(&number) : -1;
  if (!number || column < 0) {
    std::fprintf(stderr, "usage: sort_view FILE COLUMN\n");
    return 2;
  }
  orvanel::QtDialogs dialogs;
  orvanel::Program program(dialogs);
  dialogs.SetOwners(&program.window, program.window.view());
  orvanel::MainWindow& window = program.window;
  window.show();
  window.editor().OpenFile(args.at(1).toStdString());
  QApplication::processEvents();
  QHeaderView* header = window.view()->horizontalHeader();
  const double ascending = TimedClick(header, column);
  const double descending = TimedClick(header, column);
  std::printf("%.1f %.1f\n", ascending, descending);
  return 0;
}
