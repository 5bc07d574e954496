#pragma once
// The monster list page "mlist.htm", read only: a saved web page scanned for
// one link per monster. Columns: 0 id, 1 name (with "(Quest Monster)" for a
// quest monster), 2 level (at most 5 characters), 3 "Aggressive" or
// "Passive".

#include "file_kind.h"

namespace orvanel {

ReadStats ReadMonsterList(const LoadBuffer& data, CellTable& grid, Progress& progress);

const FileKind& MonsterListKind();

}  // namespace orvanel
