#pragma once
// Which cells a kind cannot write, found by its own writer: a cell is bad
// exactly when the save would refuse it.

#include <cstddef>
#include <optional>
#include <vector>

#include "cell_forms.h"
#include "file_kind.h"

namespace orvanel {

// The problem of one typed cell, judged as the kind writes its row (with
// the rows after it that a record may span); nothing when the cell fits or
// when an earlier cell of its row stands in the way of judging it.
std::optional<CellError> CheckCell(const FileKind& kind, const CellTable& table, int column, int row);

// The first cell of row that kind refuses, judged as CheckCell judges one;
// nothing when the row fits. CheckCell of each cell of the row in one go,
// for an edit of many cells of a row.
std::optional<CellError> CheckRow(const FileKind& kind, const CellTable& table, int row);

// Every cell of the record rows that kind cannot write, in the order the
// save meets them, up to limit of them; more counts those past limit, and
// complete says whether every bad cell was counted (the look stops after a
// thousand of them, or at a whole record that does not fit).
struct BadCells {
  std::vector<CellError> cells;
  std::size_t more = 0;
  bool complete = true;
};
BadCells FindBadCells(const FileKind& kind, const CellTable& table, std::size_t limit);

}  // namespace orvanel
