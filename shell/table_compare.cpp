#include "table_compare.h"

#include "table_diff.h"

namespace orvanel {

TableComparison TableComparison::Compare(const FileKind& kind, const CellTable& open,
                                         const CellTable& other) {
  const int openRows = open.RowCount() > 0 ? open.RowCount() - 1 : 0;
  const int otherRows = other.RowCount() > 0 ? other.RowCount() - 1 : 0;
  const int columns = static_cast<int>(kind.columns.size());
  const std::vector<int> matches = MatchRowsByKey(kind, other, open);

  // Each removed row of the other table goes after the open row matched to
  // the nearest matched row above it there; slot 0 is above every row (a
  // lastMatched of -1 wraps round to it).
  std::vector<int> openRowOfOther(static_cast<std::size_t>(otherRows), -1);
  for (int row = 0; row < openRows; ++row)
    if (matches[static_cast<std::size_t>(row)] >= 0)
      openRowOfOther[static_cast<std::size_t>(matches[static_cast<std::size_t>(row)])] = row;
  std::vector<std::vector<int>> removedAfter(static_cast<std::size_t>(openRows) + 1);
  int lastMatched = -1;
  for (int row = 0; row < otherRows; ++row) {
    const int openRow = openRowOfOther[static_cast<std::size_t>(row)];
    if (openRow >= 0)
      lastMatched = openRow;
    else
      removedAfter[static_cast<std::size_t>(lastMatched) + 1].push_back(row);
  }

  TableComparison comparison;
  comparison.shownOfOpenRow_.assign(static_cast<std::size_t>(openRows), -1);
  auto addRemoved = [&](int slot) {
    for (int row : removedAfter[static_cast<std::size_t>(slot)]) {
      comparison.rows_.push_back({RowDifference::Removed, row, -1, {}});
      ++comparison.removed_;
    }
  };
  addRemoved(0);
  for (int row = 0; row < openRows; ++row) {
    const int match = matches[static_cast<std::size_t>(row)];
    ComparedRow shown{RowDifference::Added, row, match, {}};
    if (match >= 0) {
      shown.changedColumns = ChangedColumns(other, match, open, row, columns);
      shown.mark = shown.changedColumns.empty() ? RowDifference::Same : RowDifference::Changed;
    }
    if (shown.mark == RowDifference::Added) ++comparison.added_;
    if (shown.mark == RowDifference::Changed) ++comparison.changed_;
    comparison.shownOfOpenRow_[static_cast<std::size_t>(row)] = static_cast<int>(comparison.rows_.size());
    comparison.rows_.push_back(std::move(shown));
    addRemoved(row + 1);
  }
  return comparison;
}

int TableComparison::NextDifference(int shown, bool backwards) const {
  const int count = static_cast<int>(rows_.size());
  if (count == 0) return -1;
  const int step = backwards ? -1 : 1;
  int at = shown < 0 ? (backwards ? count : -1) : shown;
  for (int i = 0; i < count; ++i) {
    at = ((at + step) % count + count) % count;
    if (rows_[static_cast<std::size_t>(at)].mark != RowDifference::Same) return at;
  }
  return -1;
}

int TableComparison::ShownRowOf(int openRow) const {
  if (openRow < 0 || openRow >= static_cast<int>(shownOfOpenRow_.size())) return -1;
  return shownOfOpenRow_[static_cast<std::size_t>(openRow)];
}

}  // namespace orvanel
