#pragma once
// The table kind "systemmsg-e.dat".

#include "file_kind.h"

namespace orvanel {

const FileKind& SystemMessagesKind();

}  // namespace orvanel
