#pragma once
// The table kind "actionname-e.dat".

#include "file_kind.h"

namespace orvanel {

const FileKind& ActionNamesKind();

}  // namespace orvanel
