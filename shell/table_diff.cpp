#include "table_diff.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace orvanel {
namespace {

int Records(const CellTable& table) { return table.RowCount() > 0 ? table.RowCount() - 1 : 0; }

// Row by column 0 text; empty when some text stands in two rows. The keys
// view the table's own cells, which stay put while the tables are compared.
std::unordered_map<std::string_view, int> RowsByKey(const CellTable& table) {
  std::unordered_map<std::string_view, int> rows;
  for (int row = 0; row < Records(table); ++row)
    if (!rows.emplace(table.CellRef(0, row), row).second) return {};
  return rows;
}

std::vector<int> ChangedColumns(const CellTable& before, int beforeRow, const CellTable& after, int afterRow,
                                int columns) {
  std::vector<int> changed;
  for (int column = 0; column < columns; ++column)
    if (before.CellRef(column, beforeRow) != after.CellRef(column, afterRow)) changed.push_back(column);
  return changed;
}

}  // namespace

std::vector<RowChange> DiffTables(const CellTable& before, const CellTable& after, int columns) {
  const int beforeRows = Records(before);
  const int afterRows = Records(after);
  const auto beforeKeys = RowsByKey(before);
  const auto afterKeys = RowsByKey(after);
  // A table of one row or none has unique keys whatever they hold.
  const bool byKey = (beforeRows == 0 || !beforeKeys.empty()) && (afterRows == 0 || !afterKeys.empty());

  std::vector<RowChange> changes;
  std::unordered_set<int> matchedBefore;
  for (int row = 0; row < afterRows; ++row) {
    int match = -1;
    if (byKey) {
      const auto found = beforeKeys.find(after.CellRef(0, row));
      if (found != beforeKeys.end()) match = found->second;
    } else if (row < beforeRows) {
      match = row;
    }
    if (match < 0) {
      changes.push_back({RowChange::Kind::Added, row, {}});
      continue;
    }
    matchedBefore.insert(match);
    std::vector<int> changed = ChangedColumns(before, match, after, row, columns);
    if (!changed.empty()) changes.push_back({RowChange::Kind::Changed, row, std::move(changed)});
  }
  for (int row = 0; row < beforeRows; ++row)
    if (matchedBefore.count(row) == 0) changes.push_back({RowChange::Kind::Removed, row, {}});
  return changes;
}

}  // namespace orvanel
