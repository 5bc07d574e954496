#pragma once
// The table kind "skillgrp.dat".

#include "file_kind.h"

namespace orvanel {

const FileKind& SkillGroupsKind();

}  // namespace orvanel
