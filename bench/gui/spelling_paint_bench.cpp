// Painting the grid of a large table page by page, as a user scrolls it,
// with the spelling marks and without: the marks look only at the cells in
// sight and ask the dictionary once per word.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include "app/program.h"
#include "bench/synthetic_tables.h"
#include "platform/main_window.h"
#include "platform/spell_hunspell.h"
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

// Range 0: no dictionaries; 1: hunspell's, as the editor loads them.
void BM_ScrollAndPaintItemNames(benchmark::State& state) {
  const FileKind& kind = *FindFileKind("itemname-e.dat");
  static const QTemporaryDir folder;
  const std::string path = folder.filePath("itemname-e.dat").toStdString();
  WriteFileAtomically(path, SyntheticTable(kind, 100000));
  NoDialogs dialogs;
  Program program(dialogs);
  MainWindow& window = program.window;
  window.resize(1200, 900);
  window.show();
  window.editor().OpenFile(path);
  QApplication::processEvents();
  std::unique_ptr<SpellChecker> checker = state.range(0) ? LoadSpellChecker(DictionaryFolders()) : nullptr;
  if (state.range(0) && !checker) {
    state.SkipWithError("no dictionaries (scripts/install-deps.sh installs them)");
    return;
  }
  window.SetSpellChecker(std::move(checker));
  QScrollBar* bar = window.view()->verticalScrollBar();
  for (auto _ : state) {
    bar->setValue(bar->value() + bar->pageStep() < bar->maximum() ? bar->value() + bar->pageStep() : 0);
    window.view()->viewport()->repaint();
  }
}
BENCHMARK(BM_ScrollAndPaintItemNames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace orvanel
