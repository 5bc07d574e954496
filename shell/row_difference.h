#pragma once
// How a row of one table stands against another table of its kind, for the
// comparison on screen and for the tool's diff.

namespace orvanel {

enum class RowDifference {
  Same,     // matched, every compared cell equal
  Added,    // a row of the table looked at that the other lacks
  Changed,  // matched, with cells that differ
  Removed,  // a row of the other table that the one looked at lacks
};

}  // namespace orvanel
