#pragma once
// A new version of a table with a finished translation carried over: the
// new version's records, order and other cells, and the translation of
// every text the new version did not change.

#include <string>
#include <vector>

#include "tables/cell_table.h"
#include "tables/file_kind.h"

namespace orvanel {

// A text the translator has to look at. Texts are cp1251.
struct MergeNote {
  enum class Kind {
    Changed,  // the original text differs between the versions
    Added,    // a record only the new version has
    Removed,  // a record the new version no longer has
  };
  Kind kind;
  std::string key;
  int column = 0;
  std::string oldOriginal, newOriginal, oldTranslation;
};

struct MergeResult {
  std::vector<MergeNote> notes;  // the new version's order, then the removed records in the old one's
  int records = 0;               // written
  int carried = 0;               // translations carried over
  int identical = 0;             // of them, the ones equal to their original
  int changed = 0;               // texts changed: the new original kept
  int added = 0;                 // records
  int removed = 0;               // records
  // "1|title: нет «$s1»": carried translations whose tokens differ from
  // their original's.
  std::vector<std::string> tokenProblems;
};

// Fills out, an empty table laid out as kind (one blank row), with the rows
// of newer, each text of which is taken from translated where newer's text
// equals older's for the record's key. All three tables are of kind.
MergeResult MergeTranslation(const FileKind& kind, const CellTable& older, const CellTable& newer,
                             const CellTable& translated, CellTable& out);
// The same done in table, the new version itself, which becomes out: the
// merge then holds no fourth table.
MergeResult MergeTranslationInto(const FileKind& kind, const CellTable& older, const CellTable& translated,
                                 CellTable& table);

// "записей 120: переводов перенесено 300, изменённых текстов 10, новых записей 10, удалённых 10";
// carried translations equal to their original are counted after them:
// "переводов перенесено 300 (как в оригинале 4)"
std::string DescribeMerge(const MergeResult& result);

// The word a report gives for a note's kind.
const char* MergeNoteWord(MergeNote::Kind kind);

}  // namespace orvanel
