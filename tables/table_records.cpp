#include "table_records.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace orvanel {
namespace {

std::string KeyCells(const FileKind& kind, const CellTable& table, int row) {
  std::string key;
  for (std::size_t i = 0; i < kind.keyColumns.size(); ++i) {
    if (i > 0) key += '/';
    key += table.CellRef(kind.keyColumns[i], row);
  }
  return key;
}

// How many records have had each key: an open-addressing table of the
// numbers of each key's first record (whose key stays as it is), with twice
// as many slots as records, and a count by first record. A million records
// take 12 MB, where a map took a node of its own for every key.
class KeyCounts {
 public:
  explicit KeyCounts(std::size_t most) : counts_(most, 0) {
    std::size_t slots = 16;
    while (slots < 2 * most) slots *= 2;
    slots_.assign(slots, kEmpty);
  }

  // Counts the last of records; returns how many records have had its key.
  int Add(const std::vector<TableRecord>& records) {
    const auto added = static_cast<std::uint32_t>(records.size() - 1);
    const std::string& key = records.back().key;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = std::hash<std::string_view>{}(key)&mask;; at = (at + 1) & mask) {
      if (slots_[at] == kEmpty) {
        slots_[at] = added;
        return counts_[added] = 1;
      }
      if (records[slots_[at]].key == key) return ++counts_[slots_[at]];
    }
  }

 private:
  static constexpr std::uint32_t kEmpty = UINT32_MAX;
  std::vector<std::uint32_t> slots_;
  std::vector<int> counts_;
};

}  // namespace

std::vector<TableRecord> TableRecords(const FileKind& kind, const CellTable& table) {
  std::vector<TableRecord> records;
  const int rows = table.RowCount() - 1;
  // At most a record a row, so that the records never move while their
  // keys are counted.
  records.reserve(static_cast<std::size_t>(std::max(rows, 0)));
  KeyCounts counts(records.capacity());
  for (int row = 0; row < rows;) {
    const int span = kind.recordRows ? std::max(1, kind.recordRows(table, row)) : 1;
    TableRecord& record = records.emplace_back();
    record.firstRow = row;
    record.lastRow = std::min(row + span, rows) - 1;
    record.key = KeyCells(kind, table, row);
    const int occurrence = counts.Add(records);
    if (occurrence > 1) record.key += '#' + std::to_string(occurrence);
    row = record.lastRow + 1;
  }
  if (kind.recordRows) records.shrink_to_fit();
  return records;
}

std::unordered_map<std::string_view, const TableRecord*> RecordsByKey(
    const std::vector<TableRecord>& records) {
  // The views and pointers refer into records, which must outlive the map and stay unchanged
  // meanwhile.
  std::unordered_map<std::string_view, const TableRecord*> byKey;
  byKey.reserve(records.size());
  for (const TableRecord& record : records) byKey.emplace(record.key, &record);
  return byKey;
}

bool IsTextColumn(const FileKind& kind, int column) {
  return std::find(kind.textColumns.begin(), kind.textColumns.end(), column) != kind.textColumns.end();
}

}  // namespace orvanel
