// libFuzzer target: every table reader over arbitrary bytes, and a save of
// what it read. Build with clang: see tests/fuzz/README.md.
#include <cstddef>
#include <cstdint>

#include "shell/L_view.h"
#include "shell/table_io.h"
#include "tables/cell_forms.h"
#include "tables/file_kind.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the kind; the rest is the file.
  const auto& kinds = orvanel::AllFileKinds();
  const orvanel::FileKind& kind = *kinds[data[0] % kinds.size()];
  const orvanel::LoadBuffer bytes(orvanel::Bytes(data + 1, data + size));
  orvanel::Grid grid;
  orvanel::PrepareGrid(grid, kind);
  orvanel::NoProgress progress;
  kind.read(bytes, grid, progress);
  if (kind.write) {
    try {
      kind.write(grid, progress);
    } catch (const orvanel::CellError&) {
      // A damaged file can give cells the writer refuses; that is no fault.
    }
  }
  return 0;
}
