// libFuzzer target: the JSON Lines import over arbitrary text (the first
// byte picks the table kind). What it takes must come back the same through
// the writer. Build with clang: see tests/fuzz/README.md.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/json_lines.h"
#include "shell/L_view.h"
#include "shell/user_error.h"
#include "tables/file_kind.h"

namespace {

std::vector<std::vector<std::string>> CellsOf(const orvanel::Grid& grid) {
  std::vector<std::vector<std::string>> rows;
  for (int r = 0; r + 1 < grid.RowCount(); ++r) {
    rows.emplace_back();
    for (int c = 0; c < grid.ColumnCount(); ++c) rows.back().push_back(grid.GetCellText(c, r));
  }
  return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto& kinds = orvanel::AllFileKinds();
  const orvanel::FileKind& kind = *kinds[data[0] % kinds.size()];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  orvanel::Grid grid;
  try {
    orvanel::ImportJsonLines(text, kind, grid);
  } catch (const orvanel::UserError&) {
    return 0;  // refused with a message, as the tool says it
  }
  // Every grid ends with its blank row, and its rows written and read again
  // are the same rows.
  if (grid.RowCount() < 1 || grid.GetCellText(0, grid.RowCount() - 1) != "") __builtin_trap();
  std::ostringstream written;
  orvanel::WriteJsonLines(grid, kind, written);
  orvanel::Grid again;
  orvanel::ImportJsonLines(written.str(), kind, again);
  if (CellsOf(again) != CellsOf(grid)) __builtin_trap();
  return 0;
}
