#pragma once
// The skill names table "skillname-e.dat": per record a skill identifier, a
// level, a name (one length byte) and a description (CompactLength prefix).
// Columns: 0 id, 1 level, 2 name, 3 description.

#include "file_kind.h"

namespace orvanel {

// The grid columns of this kind.
namespace skill_name_column {
enum Column : int { kId = 0, kLevel = 1, kName = 2, kDescription = 3 };
}  // namespace skill_name_column

ReadStats ReadSkillNames(const LoadBuffer& data, CellTable& grid, Progress& progress);
void WriteSkillNames(const CellTable& grid, Progress& progress, ByteSink& sink);

const FileKind& SkillNamesKind();

}  // namespace orvanel
