#include "file_kind.h"

#include "action_names.h"
#include "item_names.h"
#include "monster_list.h"
#include "npc_names.h"
#include "obscene_words.h"
#include "skill_groups.h"
#include "skill_names.h"
#include "system_messages.h"
#include "system_strings.h"

namespace orvanel {

const std::vector<const FileKind*>& AllFileKinds() {
  static const std::vector<const FileKind*> kinds = {
      &SystemMessagesKind(), &SystemStringsKind(), &SkillNamesKind(),
      &NpcNamesKind(),       &ObsceneWordsKind(),  &ActionNamesKind(),
      &ItemNamesKind(),      &SkillGroupsKind(),   &MonsterListKind(),
  };
  return kinds;
}

const FileKind* FindFileKind(std::string_view name) {
  for (const FileKind* kind : AllFileKinds())
    if (kind->fileName == name) return kind;
  return nullptr;
}

std::string KnownFileNames() {
  std::string names;
  for (const FileKind* kind : AllFileKinds()) {
    if (!names.empty()) names += ", ";
    names += kind->fileName;
  }
  return names;
}

TextEncoding ColumnEncoding(const std::vector<ColumnSpec>& columns, int column) {
  if (column < 0 || static_cast<std::size_t>(column) >= columns.size()) return TextEncoding::Cp1251;
  return columns[static_cast<std::size_t>(column)].encoding;
}

Bytes FileKind::WriteBytes(const CellTable& grid, Progress& progress) const {
  BytesSink sink;
  write(grid, progress, sink);
  return sink.Take();
}

}  // namespace orvanel
