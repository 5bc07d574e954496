#pragma once
// The table kind "sysstring-e.dat".

#include "file_kind.h"

namespace orvanel {

const FileKind& SystemStringsKind();

}  // namespace orvanel
