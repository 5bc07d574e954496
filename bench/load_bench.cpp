// Loading and saving large synthetic tables: the path from the file's bytes
// to a filled Grid, as the Open command runs it, and back.
#include <benchmark/benchmark.h>

#include "shell/L_view.h"
#include "shell/table_io.h"
#include "tables/file_kind.h"

namespace orvanel {
namespace {

// A grid of rows records of the kind, with cells of typical length.
void FillSynthetic(Grid& grid, const FileKind& kind, int rows) {
  PrepareGrid(grid, kind);
  const bool items = kind.fileName == "itemname-e.dat";
  for (int r = 0; r < rows; ++r) {
    const std::string number = std::to_string(r);
    if (items) {
      grid.SetCellText(0, r, number);
      grid.SetCellText(1, r, "\xCF\xF0\xE5\xE4\xEC\xE5\xF2 " + number);  // "Предмет N"
      grid.SetCellText(2, r, r % 3 ? "" : "+1");
      grid.SetCellText(3, r, std::string(60 + r % 120, 'd'));
      grid.SetCellText(4, r, "00000000");
    } else {  // NPC names
      grid.SetCellText(0, r, number);
      grid.SetCellText(1, r, "NPC " + number);
      grid.SetCellText(2, r, "FF80FF00");
      grid.SetCellText(3, r, r % 2 ? "" : "Title");
    }
    grid.InsertRow("", r + 1);
  }
}

Bytes SyntheticFile(const char* name, int rows) {
  const FileKind& kind = *FindFileKind(name);
  Grid grid;
  FillSynthetic(grid, kind, rows);
  NoProgress progress;
  return kind.write(grid, progress);
}

void BM_Open(benchmark::State& state, const char* name) {
  const FileKind& kind = *FindFileKind(name);
  const Bytes bytes = SyntheticFile(name, static_cast<int>(state.range(0)));
  Grid shown;
  NoProgress progress;
  for (auto _ : state) {
    Grid loaded;
    PrepareGrid(loaded, kind);
    kind.read(LoadBuffer(bytes), loaded, progress);
    shown.Assign(std::move(loaded));
    benchmark::DoNotOptimize(shown.RowCount());
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}

void BM_Save(benchmark::State& state, const char* name) {
  const FileKind& kind = *FindFileKind(name);
  Grid grid;
  FillSynthetic(grid, kind, static_cast<int>(state.range(0)));
  NoProgress progress;
  for (auto _ : state) benchmark::DoNotOptimize(kind.write(grid, progress));
}

// A monster-list page whose monsters are all aggressive: the search for the
// other word must not run to the end of the page for every monster.
void BM_OpenMonsterList(benchmark::State& state) {
  std::string page = "<html><table>";
  for (int i = 0; i < state.range(0); ++i)
    page += "<tr><td><a href=\"monsters.php?id=" + std::to_string(i) + "&amp;x=1\">Monster " +
            std::to_string(i) + "</a></td><td align=center>" + std::to_string(i % 80) +
            "</td><td>Aggressive</td></tr>\n";
  page += "</table></html>";
  const Bytes bytes(page.begin(), page.end());
  const FileKind& kind = *FindFileKind("mlist.htm");
  NoProgress progress;
  for (auto _ : state) {
    Grid grid;
    PrepareGrid(grid, kind);
    kind.read(LoadBuffer(bytes), grid, progress);
    benchmark::DoNotOptimize(grid.RowCount());
  }
}
BENCHMARK(BM_OpenMonsterList)->Arg(20000)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_Open, itemname, "itemname-e.dat")->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Open, npcname, "npcname-e.dat")->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Save, itemname, "itemname-e.dat")->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Save, npcname, "npcname-e.dat")->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanel
