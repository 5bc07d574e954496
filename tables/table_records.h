#pragma once
// A table's records as the translation work sees them: each record's rows
// and its key, by the kind's key columns. Where one key stands in several
// records, the second and later ones are told apart by their occurrence.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cell_table.h"
#include "file_kind.h"

namespace orvanel {

struct TableRecord {
  int firstRow = 0;  // holds the key cells
  int lastRow = 0;   // holds the texts; firstRow for a record of one row
  // The key cells joined by '/', and "#N" after them for the key's N-th
  // record from 2 up: "1001", "3/2", "1001#2". cp1251 like the cells.
  std::string key;
};

// The records of rows 0 to RowCount() - 2 (never the blank last row), in
// table order.
std::vector<TableRecord> TableRecords(const FileKind& kind, const CellTable& table);

// The records by key, pointing into records.
std::unordered_map<std::string_view, const TableRecord*> RecordsByKey(
    const std::vector<TableRecord>& records);

// Whether column is one of the kind's translatable text columns.
bool IsTextColumn(const FileKind& kind, int column);

}  // namespace orvanel
