#pragma once
// The action names table "actionname-e.dat": per record an id, a number, a
// third value, a group, a list of values, a name, an icon name, a description
// and a command. A record takes one row per list value (at least one): the
// first row holds columns 0 to 4, every row of the group one list value in
// column 5, and the last row the texts in columns 6 to 10. Column 9 shows the
// command's byte count; the writer works it out again.

#include "file_kind.h"

namespace orvanel {

// The grid columns of this kind.
namespace action_column {
enum Column : int {
  kId = 0,
  kNumber = 1,
  kThird = 2,
  kGroup = 3,
  kCount = 4,
  kValue = 5,
  kName = 6,
  kIcon = 7,
  kDescription = 8,
  kCommandBytes = 9,
  kCommand = 10,
  kColumnCount = 11,
};
}  // namespace action_column

ReadStats ReadActionNames(const LoadBuffer& data, CellTable& grid, Progress& progress);
void WriteActionNames(const CellTable& grid, Progress& progress, ByteSink& sink);

const FileKind& ActionNamesKind();

}  // namespace orvanel
