#pragma once
// The skill groups table "skillgrp.dat": per record eight numbers, three
// UTF-16 texts (type, description, icon name) each behind its byte count, and
// a closing number. The byte counts are shown in the hidden columns 8, 10
// and 12; the writer works them out again from the texts.

#include "file_kind.h"

namespace orvanel {

ReadStats ReadSkillGroups(const LoadBuffer& data, CellTable& grid, Progress& progress);
Bytes WriteSkillGroups(const CellTable& grid, Progress& progress);

const FileKind& SkillGroupsKind();

}  // namespace orvanel
