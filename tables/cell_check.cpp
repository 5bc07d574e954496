#include "cell_check.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

namespace orvanel {
namespace {

// The most rows one record spans (an action's list of up to 255 values).
constexpr int kMostRowsOfARecord = 256;

// Rows first to last of a table followed by a blank last row, with some
// cells standing in for others, as the writer is to see them.
class RowsView final : public CellTable {
 public:
  RowsView(const CellTable& table, int first, int last) : table_(table), first_(first), last_(last) {}
  int RowCount() const override { return last_ - first_ + 2; }
  std::string_view CellRef(int column, int row) const override {
    if (row < 0 || row > last_ - first_) return {};
    const auto standIn = standIns_.find({column, row + first_});
    return standIn != standIns_.end() ? std::string_view(standIn->second)
                                      : table_.CellRef(column, row + first_);
  }
  void SetCellText(int column, int row, std::string_view text) override {
    standIns_[{column, row + first_}] = std::string(text);
  }
  int InsertRow(std::string_view, int) override { return 0; }
  void Forget(int column, int row) { standIns_.erase({column, row}); }

 private:
  const CellTable& table_;
  int first_;
  int last_;
  std::map<std::pair<int, int>, std::string> standIns_;
};

// The first cell the writer refuses, in table rows; nothing when all fit.
std::optional<CellError> FirstRefusal(const FileKind& kind, const RowsView& view, int first) {
  NoProgress quiet;
  try {
    DiscardingSink nowhere;
    kind.write(view, quiet, nowhere);
  } catch (const CellError& error) {
    CellError inTable = error;
    inTable.row += first;
    return inTable;
  }
  return std::nullopt;
}

// A text that lets the writer get past a refused cell, so that the cells
// after it are judged too: the forms the kinds' fields take.
bool StandIn(const FileKind& kind, RowsView& view, const CellError& refused, int first) {
  for (const char* text : {"0", "00", "000000", "00000000", ""}) {
    view.SetCellText(refused.column, refused.row - first, text);
    const auto next = FirstRefusal(kind, view, first);
    if (!next || next->row > refused.row || next->column != refused.column) return true;
  }
  view.Forget(refused.column, refused.row);
  return false;
}

// The first row of the record that row belongs to. Records are laid out
// from the table's top, so where one may span several rows the table is
// walked from there: a list row of an action is judged with its action.
int RecordStart(const FileKind& kind, const CellTable& table, int row) {
  if (!kind.recordRows) return row;
  int start = 0;
  while (start < row) {
    const int span = std::clamp(kind.recordRows(table, start), 1, kMostRowsOfARecord);
    if (start + span > row) break;
    start += span;
  }
  return start;
}

}  // namespace

std::optional<CellError> CheckRow(const FileKind& kind, const CellTable& table, int row) {
  if (!kind.write || row < 0 || row >= table.RowCount() - 1) return std::nullopt;
  // The writer is given the record that holds row and the first row after
  // it (where the end of some fields is found), not the whole table: an
  // edit of many rows judges each in a few rows' time.
  const int start = RecordStart(kind, table, row);
  const int span = kind.recordRows ? std::clamp(kind.recordRows(table, start), 1, kMostRowsOfARecord) : 1;
  const int last = std::min(table.RowCount() - 2, start + span);
  const RowsView view(table, start, last);
  auto refused = FirstRefusal(kind, view, start);
  if (refused && refused->row == row) return refused;
  return std::nullopt;
}

std::optional<CellError> CheckCell(const FileKind& kind, const CellTable& table, int column, int row) {
  auto refused = CheckRow(kind, table, row);
  if (refused && refused->column == column) return refused;
  return std::nullopt;
}

BadCells FindBadCells(const FileKind& kind, const CellTable& table, std::size_t limit) {
  BadCells bad;
  if (!kind.write || table.RowCount() < 2) return bad;
  RowsView view(table, 0, table.RowCount() - 2);
  // Each refused cell gets a stand-in and the save is tried again; a cell
  // no stand-in gets past (a whole record that does not fit) ends the look.
  constexpr std::size_t kMostLooks = 1000;
  for (std::size_t look = 0; look < kMostLooks; ++look) {
    const auto refused = FirstRefusal(kind, view, 0);
    if (!refused) return bad;
    if (bad.cells.size() < limit)
      bad.cells.push_back(*refused);
    else
      ++bad.more;
    if (refused->column < 0 || !StandIn(kind, view, *refused, 0)) break;
  }
  bad.complete = false;
  return bad;
}

}  // namespace orvanel
