// Opening a large table in the real main window (offscreen): reading,
// filling the Grid, the progress window and the view's reset together.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTableView>

#include "platform/main_window.h"
#include "shell/table_io.h"
#include "tables/file_kind.h"

namespace orvanel {
namespace {

class NoDialogs final : public Dialogs {
 public:
  std::optional<std::string> ChooseOpenFile(DialogOwner, const FileFilters&, int) override { return {}; }
  std::optional<std::uint32_t> ChooseColour(std::uint32_t) override { return {}; }
  std::optional<std::string> ChooseSaveFile(DialogOwner, const FileFilters&, const std::string&) override {
    return {};
  }
};

std::string WriteItemTable(int rows) {
  const FileKind& kind = *FindFileKind("itemname-e.dat");
  Grid grid;
  PrepareGrid(grid, kind);
  for (int r = 0; r < rows; ++r) {
    grid.SetCellText(0, r, std::to_string(r));
    grid.SetCellText(1, r, "\xCF\xF0\xE5\xE4\xEC\xE5\xF2 " + std::to_string(r));
    grid.SetCellText(3, r, std::string(60 + r % 120, 'd'));
    grid.SetCellText(4, r, "00000000");
    grid.InsertRow("", r + 1);
  }
  const std::string folder = QDir::tempPath().toStdString() + "/orvanel-bench";
  QDir().mkpath(QString::fromStdString(folder));
  const std::string path = folder + "/itemname-e.dat";
  NoProgress progress;
  SaveTable(grid, kind, path, progress);
  return path;
}

void BM_OpenItemNamesInEditor(benchmark::State& state) {
  const std::string path = WriteItemTable(static_cast<int>(state.range(0)));
  NoDialogs dialogs;
  MainWindow window(dialogs);
  window.show();
  for (auto _ : state) {
    window.editor().OpenFile(path);
    QApplication::processEvents();
    benchmark::DoNotOptimize(window.view()->model()->rowCount());
  }
}
BENCHMARK(BM_OpenItemNamesInEditor)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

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
