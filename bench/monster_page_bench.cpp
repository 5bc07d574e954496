// Reading a monster-list page of 40 000 monsters, all Passive, all
// Aggressive, or mixed: the page must be read in one pass whatever the mix.
#include <benchmark/benchmark.h>

#include "shell/L_view.h"
#include "shell/table_io.h"
#include "synthetic_tables.h"
#include "tables/monster_list.h"

namespace orvanel {
namespace {

constexpr int kMonsters = 40000;

void BM_ReadMonsterPage(benchmark::State& state) {
  const LoadBuffer data(SyntheticMonsterPage(kMonsters, static_cast<int>(state.range(0))));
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
// 0: all Passive; 1: all Aggressive; 2: every other one Aggressive.
BENCHMARK(BM_ReadMonsterPage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanel
