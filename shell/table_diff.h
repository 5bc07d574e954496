#pragma once
// The rows that differ between two tables of one kind, as a modder comparing
// two versions of a table wants them: rows are matched by column 0 when its
// values are unique within each table, else by position.

#include <vector>

#include "row_difference.h"
#include "tables/cell_table.h"
#include "tables/file_kind.h"

namespace orvanel {

struct RowChange {
  // Added: a row of the second table that the first lacks; Changed: a
  // matched row whose cells differ; Removed: a row of the first table that
  // the second lacks. Never Same.
  RowDifference kind;
  int row;                          // in the second table; in the first for Removed
  std::vector<int> changedColumns;  // 0-based, for Changed
};

// The changes from before to after over columns 0 to columns - 1 of the rows
// 0 to RowCount() - 2 (never the blank last row): first the added and changed
// rows in after's order, then the removed ones in before's order. Empty when
// the tables are equal.
std::vector<RowChange> DiffTables(const CellTable& before, const CellTable& after, int columns);

// The same with records matched by kind's key (see table_records.h): the
// rows of a record of several rows are matched in their order within it.
// For each row of after (but the blank last), the row of before whose
// record has the same key, at the same place within it; -1 for none.
std::vector<int> MatchRowsByKey(const FileKind& kind, const CellTable& before, const CellTable& after);

// The columns below columns whose cells differ between the two rows.
std::vector<int> ChangedColumns(const CellTable& before, int beforeRow, const CellTable& after, int afterRow,
                                int columns);

std::vector<RowChange> DiffTablesByKey(const FileKind& kind, const CellTable& before, const CellTable& after,
                                       int columns);

// The changes with rows matched by column 0 where its values are unique
// within each table, else by kind's record key (rows that moved are found
// either way); byRecordKey says which.
struct DiffByBestKey {
  std::vector<RowChange> changes;
  bool byRecordKey = false;
};
DiffByBestKey DiffTablesByBestKey(const FileKind& kind, const CellTable& before, const CellTable& after,
                                  int columns);

}  // namespace orvanel
