#pragma once
// The table kind "itemname-e.dat".

#include "file_kind.h"

namespace orvanel {

const FileKind& ItemNamesKind();

}  // namespace orvanel
