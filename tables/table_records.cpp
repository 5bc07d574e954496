/*
 * Splits a table into keyed records and indexes them by key. TableRecords comes first;
 * RecordsByKey only borrows from its result.
 */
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
  std::unordered_map<std::string, int> seen;
  const int rows = table.RowCount() - 1;
  for (int row = 0; row < rows;) {
    // A span below 1 is raised to 1 so that the loop moves on. One that runs past the end is cut
    // below: 5 rows from row 8 of 10 end at row 9.
    const int span = kind.recordRows ? std::max(1, kind.recordRows(table, row)) : 1;
    TableRecord record;
    record.firstRow = row;
    record.lastRow = std::min(row + span, rows) - 1;
    record.key = KeyCells(kind, table, row);
    // Counted on the bare key, before the suffix is added, so a third "3/2" becomes "3/2#3".
    const int occurrence = ++seen[record.key];
    if (occurrence > 1) record.key += '#' + std::to_string(occurrence);
    records.push_back(std::move(record));
    row = records.back().lastRow + 1;
  }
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
