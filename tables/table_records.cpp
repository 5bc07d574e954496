#include "table_records.h"

#include <algorithm>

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

}  // namespace

std::vector<TableRecord> TableRecords(const FileKind& kind, const CellTable& table) {
  std::vector<TableRecord> records;
  const int rows = table.RowCount() - 1;
  // At most a record a row, so that the records never move and the counts
  // can name each key by the first record's own, which keeps its key.
  records.reserve(static_cast<std::size_t>(std::max(rows, 0)));
  std::unordered_map<std::string_view, int> seen;
  seen.reserve(records.capacity());
  for (int row = 0; row < rows;) {
    const int span = kind.recordRows ? std::max(1, kind.recordRows(table, row)) : 1;
    TableRecord& record = records.emplace_back();
    record.firstRow = row;
    record.lastRow = std::min(row + span, rows) - 1;
    record.key = KeyCells(kind, table, row);
    const auto [count, first] = seen.try_emplace(record.key, 0);
    const int occurrence = ++count->second;
    if (!first) record.key += '#' + std::to_string(occurrence);
    row = record.lastRow + 1;
  }
  if (kind.recordRows) records.shrink_to_fit();
  return records;
}

std::unordered_map<std::string_view, const TableRecord*> RecordsByKey(
    const std::vector<TableRecord>& records) {
  std::unordered_map<std::string_view, const TableRecord*> byKey;
  byKey.reserve(records.size());
  for (const TableRecord& record : records) byKey.emplace(record.key, &record);
  return byKey;
}

bool IsTextColumn(const FileKind& kind, int column) {
  return std::find(kind.textColumns.begin(), kind.textColumns.end(), column) != kind.textColumns.end();
}

}  // namespace orvanel
