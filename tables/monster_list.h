#pragma once
// The monster list page "mlist.htm", read only: a saved web page scanned for
// one link per monster. Columns: 0 id, 1 name (with "(Quest Monster)" for a
// quest monster), 2 level (at most 5 characters), 3 "Aggressive" or
// "Passive".

#include "file_kind.h"

namespace orvanel {

// The grid columns of this kind.
namespace monster_column {
enum Column : int { kId = 0, kName = 1, kLevel = 2, kAggression = 3 };
}  // namespace monster_column

ReadStats ReadMonsterList(const LoadBuffer& data, CellTable& grid, Progress& progress);

const FileKind& MonsterListKind();

}  // namespace orvanel
