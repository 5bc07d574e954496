#pragma once
// NPC titles rebuilt from a sheet of monster data. A sheet row gives, in
// its columns 1 to 6: the NPC id, a name (not used), the level, the
// aggressiveness, a text for after the level and a text for before it.

#include <string>
#include <vector>

#include "exchange/formats/workbook.h"
#include "shell/edit_history.h"
#include "tables/cell_table.h"
#include "tables/npc_names.h"

namespace orvanel {

// The columns of one sheet row that the titles use, as cp1251 texts.
struct NpcSheetEntry {
  std::string id;              // column 1: compared with the NPC id text exactly
  std::string level;           // column 3: follows "Lvl:"
  std::string aggressiveness;  // column 4: exactly "Aggressive" gives a star
  std::string afterLevel;      // column 5: behind the level and two blanks
  std::string beforeLevel;     // column 6: between blanks ahead of "Lvl:"; empty for none
};

// The title that entry makes of title: what stands before the first "Lvl:"
// (dropped when it is just a "Quest Monster" prefix), then " " + beforeLevel
// + " " when that is given, then "Lvl:" + level + stars + "  " + afterLevel.
// The stars are one for an aggressive entry, else as many as title holds.
std::string RebuildNpcTitle(const std::string& title, const NpcSheetEntry& entry);

// The entries of the sheet's rows, one per row from the first, with the
// progress text of each row read. Throws UserError naming the 1-based row
// and column of a text that cp1251 cannot hold.
std::vector<NpcSheetEntry> NpcEntriesOfSheet(const SheetRows& rows, Progress& progress);

// The new titles (column 3) of the NPC rows 0 to RowCount() - 2 whose id
// (column 0) equals an entry's: every matching entry, in sheet order,
// rebuilds the title as the one before left it. Rows without a match are
// left out. Shows the progress of every row.
std::vector<CellChange> TitlesFromSheet(const CellTable& grid, const std::vector<NpcSheetEntry>& entries,
                                        Progress& progress);

// The whole synchronisation with the workbook at path (read as its
// extension says, a name of no format as .xls; only the first six cells of
// a row count, and in a CSV sheet ';' or a tab separates them where that
// splits the first line into six), with the command's progress. The sheet's
// rows are taken as they are read, none kept. Throws UserError, once the progress is ended, when the sheet
// cannot be read; no title changes then.
std::vector<CellChange> SyncTitlesFromWorkbook(const CellTable& grid, const std::string& path,
                                               Progress& progress);

inline constexpr int kNpcIdColumn = npc_column::kId;
inline constexpr int kNpcTitleColumn = npc_column::kTitle;

}  // namespace orvanel
