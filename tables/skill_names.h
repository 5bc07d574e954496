#pragma once
// The table kind "skillname-e.dat".

#include "file_kind.h"

namespace orvanel {

const FileKind& SkillNamesKind();

}  // namespace orvanel
