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
  if (!kind.write) return 0;
  orvanel::Bytes written;
  try {
    written = kind.WriteBytes(grid, progress);
  } catch (const orvanel::CellError&) {
    return 0;  // a damaged file can give cells the writer refuses; that is no fault
  }
  // What the writer wrote must read back to the same file. The system strings
  // find long texts by the next record's identifier, which a table need not
  // follow, so they are left out of this check.
  if (kind.fileName == "sysstring-e.dat") return 0;
  orvanel::Grid again;
  orvanel::PrepareGrid(again, kind);
  kind.read(orvanel::LoadBuffer(written), again, progress);
  if (kind.WriteBytes(again, progress) != written) __builtin_trap();
  return 0;
}
