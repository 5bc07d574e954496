#pragma once
// The skill groups table "skillgrp.dat": per record eight numbers, three
// UTF-16 texts (type, description, icon name) each behind its byte count, and
// a closing number. The byte counts are shown in the hidden columns 8, 10
// and 12; the writer works them out again from the texts.

#include "file_kind.h"

namespace orvanel {

// The grid columns of this kind.
namespace skill_group_column {
// Columns 0 to 7 hold the eight leading numbers; each text's byte count
// stands in the column just before the text.
enum Column : int {
  kId = 0,
  kLevel = 1,
  kTypeBytes = 8,
  kType = 9,
  kDescriptionBytes = 10,
  kDescription = 11,
  kIconBytes = 12,
  kIcon = 13,
  kClosing = 14,
};
}  // namespace skill_group_column

ReadStats ReadSkillGroups(const LoadBuffer& data, CellTable& grid, Progress& progress);
void WriteSkillGroups(const CellTable& grid, Progress& progress, ByteSink& sink);

const FileKind& SkillGroupsKind();

}  // namespace orvanel
