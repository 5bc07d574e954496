#pragma once
// The open table compared on screen with another table of its kind: the
// rows to show, in order, each marked as the same, added, changed (with its
// changed cells) or removed. Records are matched by the kind's key.
// "Added" rows are the open table's own that the other lacks; "removed"
// rows are the other's that the open table lacks, shown where they stood.

#include <vector>

#include "row_difference.h"
#include "tables/cell_table.h"
#include "tables/file_kind.h"

namespace orvanel {

struct ComparedRow {
  RowDifference mark = RowDifference::Same;
  int row = 0;                      // in the open table; in the other for Removed
  int otherRow = -1;                // the other table's row matched, for Same and Changed
  std::vector<int> changedColumns;  // for Changed
};

class TableComparison {
 public:
  // The rows of the open table (without its blank last row), with the other
  // table's removed rows each after the row that stood before it there.
  static TableComparison Compare(const FileKind& kind, const CellTable& open, const CellTable& other);

  const std::vector<ComparedRow>& Rows() const { return rows_; }
  int Added() const { return added_; }
  int Removed() const { return removed_; }
  int Changed() const { return changed_; }
  int Differences() const { return added_ + removed_ + changed_; }
  // The shown row of the first difference after shown (before it when
  // backwards), going round the end once; -1 when there is none.
  int NextDifference(int shown, bool backwards) const;
  // The shown row of the open table's row, or -1.
  int ShownRowOf(int openRow) const;

 private:
  std::vector<ComparedRow> rows_;
  std::vector<int> shownOfOpenRow_;
  int added_ = 0, removed_ = 0, changed_ = 0;
};

}  // namespace orvanel
