// Reading a monster-list page of 40 000 monsters, all Passive, all
// Aggressive, or mixed: the page must be read in one pass whatever the mix.
#include <benchmark/benchmark.h>

#include <string>

#include "shell/L_view.h"
#include "shell/table_io.h"
#include "tables/monster_list.h"

namespace orvanel {
namespace {

constexpr int kMonsters = 40000;

// A page as the site writes it; every passiveEvery-th monster is Passive
// (1: all of them, 0: none).
Bytes MonsterPage(int passiveEvery) {
  std::string page = "<html><body><table>\n";
  for (int i = 0; i < kMonsters; ++i) {
    const bool passive = passiveEvery != 0 && i % passiveEvery == 0;
    page += "<tr><td><a href=\"monsters.php?id=" + std::to_string(i) + "&amp;lang=en\">Monster " +
            std::to_string(i) + "</a></td><td align=center>" + std::to_string(i % 80) + "</td><td>" +
            (passive ? "Passive" : "Aggressive") + "</td></tr>\n";
  }
  page += "</table></body></html>\n";
  return Bytes(page.begin(), page.end());
}

void BM_ReadMonsterPage(benchmark::State& state) {
  const LoadBuffer data(MonsterPage(static_cast<int>(state.range(0))));
  const FileKind& kind = MonsterListKind();
  NoProgress progress;
  for (auto _ : state) {
    Grid grid;
    PrepareGrid(grid, kind);
    kind.read(data, grid, progress);
    benchmark::DoNotOptimize(grid.RowCount());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kMonsters);
}
// 1: all Passive; 0: all Aggressive; 2: every other one Passive.
BENCHMARK(BM_ReadMonsterPage)->Arg(1)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanel
