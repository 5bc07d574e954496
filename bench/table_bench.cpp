// Reading and writing large synthetic tables of every kind, in MB/s of the
// table file (by the clock: both use other threads): the path from the
// file's bytes to a filled Grid as the Open command runs it, and the
// encoding a save streams to its file; and the code page conversions at the
// edges.
#include <benchmark/benchmark.h>

#include <string>

#include "shell/L_view.h"
#include "shell/table_io.h"
#include "synthetic_tables.h"
#include "tables/file_kind.h"
#include "tables/unicode.h"

namespace orvanel {
namespace {

constexpr int kRecords = 100000;

void BM_Read(benchmark::State& state, const FileKind* kind) {
  const Bytes bytes = SyntheticTable(*kind, kRecords);
  const LoadBuffer data(bytes);
  Grid shown;
  NoProgress progress;
  for (auto _ : state) {
    Grid loaded;
    PrepareGrid(loaded, *kind);
    kind->read(data, loaded, progress);
    shown.Assign(std::move(loaded));
    benchmark::DoNotOptimize(shown.RowCount());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytes.size()));
}

// Counts the bytes a writer gives, as a save would hand them to its file.
class CountingSink final : public ByteSink {
 public:
  void Append(const std::uint8_t* data, std::size_t size) override {
    benchmark::DoNotOptimize(data);
    bytes += size;
  }
  void Overwrite(std::uint64_t, const std::uint8_t*, std::size_t) override {}
  std::size_t bytes = 0;
};

void BM_Write(benchmark::State& state, const FileKind* kind) {
  Grid grid;
  FillSyntheticGrid(grid, *kind, kRecords);
  NoProgress progress;
  std::size_t size = 0;
  for (auto _ : state) {
    CountingSink sink;
    kind->write(grid, progress, sink);
    size = sink.bytes;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}

// Every byte value but zero, many times over: Cyrillic-heavy text.
std::string AllBytes(std::size_t size) {
  std::string text;
  text.reserve(size);
  for (std::size_t i = 0; text.size() < size; ++i) text.push_back(static_cast<char>(1 + i % 255));
  return text;
}

void BM_Cp1251ToUtf8(benchmark::State& state) {
  const std::string text = AllBytes(1 << 20);
  std::string out;
  for (auto _ : state) {
    out.clear();
    AppendCp1251AsUtf8(out, text);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_Cp1251ToUtf8);

void BM_Utf8ToCp1251(benchmark::State& state) {
  const std::string utf8 = Cp1251ToUtf8(AllBytes(1 << 20));
  std::string out;
  for (auto _ : state) {
    out.clear();
    benchmark::DoNotOptimize(AppendUtf8AsCp1251(out, utf8));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(utf8.size()));
}
BENCHMARK(BM_Utf8ToCp1251);

}  // namespace
}  // namespace orvanel

int main(int argc, char** argv) {
  for (const orvanel::FileKind* kind : orvanel::AllFileKinds()) {
    if (kind->read)
      benchmark::RegisterBenchmark(("BM_Read/" + kind->fileName).c_str(), orvanel::BM_Read, kind)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    if (kind->write)
      benchmark::RegisterBenchmark(("BM_Write/" + kind->fileName).c_str(), orvanel::BM_Write, kind)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
