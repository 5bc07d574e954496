// Opening a large table in the real main window (offscreen): reading,
// filling the Grid, the progress window and the view's reset together.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>

#include "app/program.h"
#include "bench/synthetic_tables.h"
#include "platform/filter_bar.h"
#include "platform/main_window.h"
#include "shell/file_save.h"
#include "tables/file_kind.h"

namespace orvanel {
namespace {

class NoDialogs final : public Dialogs {
 public:
  std::optional<std::string> ChooseOpenFile(DialogOwner, const FileFilters&) override { return {}; }
  std::optional<std::uint32_t> ChooseColour(std::uint32_t) override { return {}; }
  std::optional<std::string> ChooseSaveFile(DialogOwner, const FileFilters&, const std::string&) override {
    return {};
  }
};

std::string WriteItemTable(int rows) {
  const FileKind& kind = *FindFileKind("itemname-e.dat");
  // A folder of this run alone, removed when the program ends.
  static const QTemporaryDir folder;
  std::string path = folder.filePath("itemname-e.dat").toStdString();
  WriteFileAtomically(path, SyntheticTable(kind, rows));
  return path;
}

void BM_OpenItemNamesInEditor(benchmark::State& state) {
  const std::string path = WriteItemTable(static_cast<int>(state.range(0)));
  NoDialogs dialogs;
  Program program(dialogs);
  MainWindow& window = program.window;
  window.show();
  for (auto _ : state) {
    window.editor().OpenFile(path);
    QApplication::processEvents();
    benchmark::DoNotOptimize(window.view()->model()->rowCount());
  }
}
BENCHMARK(BM_OpenItemNamesInEditor)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Typing into the filter box of a 200 000-row table: every visible column
// of every row is searched, letter case ignored, and the view shows the rows
// that hold the text. Two texts take turns so that each run filters anew.
void BM_FilterRowsInEditor(benchmark::State& state) {
  const std::string path = WriteItemTable(static_cast<int>(state.range(0)));
  NoDialogs dialogs;
  Program program(dialogs);
  MainWindow& window = program.window;
  window.show();
  window.editor().OpenFile(path);
  const QString texts[] = {QStringLiteral("ЗАКАЛЁННОЙ"), QStringLiteral("владельца. тяж")};
  int turn = 0;
  for (auto _ : state) {
    window.filterBar()->box()->setText(texts[turn++ % 2]);
    QApplication::processEvents();
    benchmark::DoNotOptimize(window.view()->model()->rowCount());
  }
  state.counters["shown"] = window.view()->model()->rowCount();
}
BENCHMARK(BM_FilterRowsInEditor)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace orvanel

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
