#pragma once
// The table kind "mlist.htm".

#include "file_kind.h"

namespace orvanel {

const FileKind& MonsterListKind();

}  // namespace orvanel
