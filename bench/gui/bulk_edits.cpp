// The editor's bulk edits on a table, in the real main window (offscreen):
// its memory just opened and after a replace all, its undo and its redo,
// the time of a paste of 100 000 cells at the top, and the peak of the
// memory until the paste (the replace's transient copies included). Prints
//   opened_kb after_kb paste_ms peak_kb
// for bench/compare.sh, which compares the memory and the paste's time on
// tables of different lengths. With --paste-only, no replace is made (after_kb
// is then the memory just opened).
// Usage: bulk_edits FILE [--paste-only] (set QT_QPA_PLATFORM=offscreen without
// a display).
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "app/program.h"
#include "platform/qt_dialogs.h"

namespace {

// The resident memory now, in KiB.
long ResidentKb() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The most resident memory so far, in KiB.
long PeakKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// 20 000 rows of 5 cells, tab-separated as spreadsheet programs copy them.
std::string PastedCells() {
  std::string text;
  for (int r = 0; r < 20000; ++r)
    for (int c = 0; c < 5; ++c) text += (c ? "\t" : "") + std::to_string(r * 5 + c) + (c == 4 ? "\n" : "");
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  const bool pasteOnly = args.size() == 3 && args.at(2) == QStringLiteral("--paste-only");
  if (args.size() != 2 && !pasteOnly) {
    std::fprintf(stderr, "usage: bulk_edits FILE [--paste-only]\n");
    return 2;
  }
  orvanel::QtDialogs dialogs;
  orvanel::Program program(dialogs);
  dialogs.SetOwners(&program.window, program.window.view());
  orvanel::MainWindow& window = program.window;
  orvanel::Editor& editor = program.editor;
  window.show();
  editor.OpenFile(args.at(1).toStdString());
  QApplication::processEvents();
  const long opened = ResidentKb();

  // Every cell of the first five columns holds a digit or a letter that
  // the synthetic tables use; "е" stands in most of their texts.
  if (!pasteOnly) {
    orvanel::FindRequest request;
    request.text = "е";
    editor.ReplaceAllCommand(request, "ё");
    QApplication::processEvents();
    editor.Undo();
    QApplication::processEvents();
    editor.Redo();
    QApplication::processEvents();
  }
  const long after = ResidentKb();
  const long peak = PeakKb();

  QApplication::clipboard()->setText(QString::fromStdString(PastedCells()));
  window.FocusCell(0, 0);
  const auto start = std::chrono::steady_clock::now();
  editor.Dispatch(orvanel::kPasteCommand);
  QApplication::processEvents();
  const std::chrono::duration<double, std::milli> paste = std::chrono::steady_clock::now() - start;
  std::printf("%ld %ld %.1f %ld\n", opened, after, paste.count(), peak);
  std::fflush(stdout);
  std::_Exit(0);  // the window's teardown is not what is measured
}
