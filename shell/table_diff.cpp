#include "table_diff.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "tables/table_records.h"

namespace orvanel {
namespace {

int Records(const CellTable& table) { return table.RowCount() > 0 ? table.RowCount() - 1 : 0; }

// The rows of a table by the text of one of its columns, in a flat table of
// slots sized once for them (open addressing), so that building it makes one
// allocation and a lookup touches one or two slots. Slots keep the hash and
// the row; the text is read from the table itself, which stays put while the
// tables are compared.
class KeyIndex {
 public:
  // Empty when some text stands in two rows.
  static std::optional<KeyIndex> Build(const CellTable& table, int column) {
    KeyIndex index(table, column);
    for (int row = 0; row < Records(table); ++row)
      if (!index.Insert(row)) return std::nullopt;
    return index;
  }

  // The row whose text is key, or -1.
  int Find(std::string_view key) const {
    const std::uint32_t hash = Hash(key);
    for (std::size_t slot = hash & mask_;; slot = (slot + 1) & mask_) {
      const Slot& at = slots_[slot];
      if (at.row < 0) return -1;
      if (at.hash == hash && table_->CellRef(column_, at.row) == key) return at.row;
    }
  }

 private:
  struct Slot {
    std::uint32_t hash = 0;
    int row = -1;
  };

  KeyIndex(const CellTable& table, int column) : table_(&table), column_(column) {
    std::size_t size = 16;
    while (size < 2 * static_cast<std::size_t>(Records(table))) size *= 2;
    slots_.resize(size);
    mask_ = size - 1;
  }

  static std::uint32_t Hash(std::string_view key) {
    const std::size_t hash = std::hash<std::string_view>()(key);
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
  }

  // False when the row's text is already there.
  bool Insert(int row) {
    const std::string_view key = table_->CellRef(column_, row);
    const std::uint32_t hash = Hash(key);
    for (std::size_t slot = hash & mask_;; slot = (slot + 1) & mask_) {
      Slot& at = slots_[slot];
      if (at.row < 0) {
        at = {hash, row};
        return true;
      }
      if (at.hash == hash && table_->CellRef(column_, at.row) == key) return false;
    }
  }

  const CellTable* table_;
  int column_;
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
};

constexpr int kUnmatched = -1;

// For each row of after, the row of before it is compared with, or kUnmatched.
using RowMatches = std::vector<int>;

RowMatches MatchByPosition(const CellTable& before, const CellTable& after) {
  RowMatches matches(static_cast<std::size_t>(Records(after)), kUnmatched);
  for (int row = 0; row < Records(after) && row < Records(before); ++row)
    matches[static_cast<std::size_t>(row)] = row;
  return matches;
}

// Texts in the order of their lengths, and those of one length in byte
// order: decimal numbers without leading zeros come in numeric order.
bool ComesBefore(std::string_view a, std::string_view b) {
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// True when the texts of column rise from row to row, so that none of
// them stands twice.
bool RisesStrictly(const CellTable& table, int column) {
  for (int row = 1; row < Records(table); ++row)
    if (!ComesBefore(table.CellRef(column, row - 1), table.CellRef(column, row))) return false;
  return true;
}

// Rows matched by the text of column in tables where it rises in both: one
// walk down both tables, as a merge, touching each row once.
RowMatches MatchRisingKeys(const CellTable& before, const CellTable& after, int column) {
  RowMatches matches(static_cast<std::size_t>(Records(after)), kUnmatched);
  int match = 0;
  for (int row = 0; row < Records(after); ++row) {
    const std::string_view key = after.CellRef(column, row);
    while (match < Records(before) && ComesBefore(before.CellRef(column, match), key)) ++match;
    if (match < Records(before) && before.CellRef(column, match) == key)
      matches[static_cast<std::size_t>(row)] = match;
  }
  return matches;
}

// Rows matched by the text of column, or nothing when that text is not
// unique within each table. Tables whose keys rise (as ids mostly do) are
// merged; others go through an index of before's keys, where a row whose
// text is the one at the same position in before is matched without a
// lookup: tables compared are mostly in the same order.
std::optional<RowMatches> MatchByKey(const CellTable& before, const CellTable& after, int column) {
  if (RisesStrictly(before, column) && RisesStrictly(after, column))
    return MatchRisingKeys(before, after, column);
  const auto beforeKeys = KeyIndex::Build(before, column);
  if (!beforeKeys || !KeyIndex::Build(after, column)) return std::nullopt;
  RowMatches matches(static_cast<std::size_t>(Records(after)), kUnmatched);
  for (int row = 0; row < Records(after); ++row) {
    const std::string_view key = after.CellRef(column, row);
    matches[static_cast<std::size_t>(row)] =
        row < Records(before) && before.CellRef(column, row) == key ? row : beforeKeys->Find(key);
  }
  return matches;
}

RowMatches MatchByRecordKey(const FileKind& kind, const CellTable& before, const CellTable& after) {
  RowMatches matches(static_cast<std::size_t>(Records(after)), kUnmatched);
  const std::vector<TableRecord> beforeRecords = TableRecords(kind, before);
  const auto beforeByKey = RecordsByKey(beforeRecords);
  for (const TableRecord& record : TableRecords(kind, after)) {
    const auto found = beforeByKey.find(record.key);
    if (found == beforeByKey.end()) continue;
    const TableRecord& match = *found->second;
    for (int offset = 0;
         record.firstRow + offset <= record.lastRow && match.firstRow + offset <= match.lastRow; ++offset)
      matches[static_cast<std::size_t>(record.firstRow) + static_cast<std::size_t>(offset)] =
          match.firstRow + offset;
  }
  return matches;
}

std::vector<RowChange> CompareMatchedRows(const CellTable& before, const CellTable& after, int columns,
                                          const RowMatches& matches) {
  std::vector<RowChange> changes;
  std::vector<bool> matchedBefore(static_cast<std::size_t>(Records(before)), false);
  for (int row = 0; row < Records(after); ++row) {
    const int match = matches[static_cast<std::size_t>(row)];
    if (match == kUnmatched) {
      changes.push_back({RowDifference::Added, row, {}});
      continue;
    }
    matchedBefore[static_cast<std::size_t>(match)] = true;
    std::vector<int> changed = ChangedColumns(before, match, after, row, columns);
    if (!changed.empty()) changes.push_back({RowDifference::Changed, row, std::move(changed)});
  }
  for (int row = 0; row < Records(before); ++row)
    if (!matchedBefore[static_cast<std::size_t>(row)]) changes.push_back({RowDifference::Removed, row, {}});
  return changes;
}

}  // namespace

std::vector<int> ChangedColumns(const CellTable& before, int beforeRow, const CellTable& after, int afterRow,
                                int columns) {
  std::vector<int> changed;
  for (int column = 0; column < columns; ++column)
    if (before.CellRef(column, beforeRow) != after.CellRef(column, afterRow)) changed.push_back(column);
  return changed;
}

std::vector<int> MatchRowsByKey(const FileKind& kind, const CellTable& before, const CellTable& after) {
  return MatchByRecordKey(kind, before, after);
}

std::vector<RowChange> DiffTables(const CellTable& before, const CellTable& after, int columns) {
  auto matches = MatchByKey(before, after, 0);
  return CompareMatchedRows(before, after, columns, matches ? *matches : MatchByPosition(before, after));
}

std::vector<RowChange> DiffTablesByKey(const FileKind& kind, const CellTable& before, const CellTable& after,
                                       int columns) {
  return CompareMatchedRows(before, after, columns, MatchByRecordKey(kind, before, after));
}

DiffByBestKey DiffTablesByBestKey(const FileKind& kind, const CellTable& before, const CellTable& after,
                                  int columns) {
  if (auto matches = MatchByKey(before, after, 0))
    return {CompareMatchedRows(before, after, columns, *matches), false};
  return {DiffTablesByKey(kind, before, after, columns), true};
}

}  // namespace orvanel
