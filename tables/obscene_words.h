#pragma once
// The table kind "obscene-e.dat".

#include "file_kind.h"

namespace orvanel {

const FileKind& ObsceneWordsKind();

}  // namespace orvanel
