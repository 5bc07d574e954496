#pragma once
// The cell-range and row logic behind the editor's Edit menu and its find
// and replace: which cells a copy, a clear or a paste touches, and the rows
// a deletion takes away and its undo puts back.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "L_view.h"
#include "edit_history.h"
#include "tables/file_kind.h"
#include "text_match.h"
#include "tsv.h"

namespace orvanel {

// The selected rows in order, or the focused row when none is selected.
std::vector<int> SelectedRows(const Grid& grid);
// Columns a user sees: those of non-zero width, in order.
std::vector<int> VisibleColumns(const Grid& grid);
// The columns a search looks at: the visible ones of 0 to 4, or every
// visible column. A hidden column holds what the file needs and the user
// cannot see, so no search or replace ever touches it.
std::vector<int> SearchColumns(const Grid& grid, bool allColumns);

// The block of cells a copy or a clear works on: the rows and the visible
// columns that hold a selected cell, rows in the order of rowOrder (the
// view's, which may be sorted) and columns in order. The blank last row is
// left out.
struct CellBlock {
  std::vector<int> rows;
  std::vector<int> columns;
};
CellBlock BlockOfCells(const Grid& grid, const std::vector<CellPos>& cells, const std::vector<int>& rowOrder);

// The block as tab-separated UTF-8 text.
std::string CopyBlock(const Grid& grid, const CellBlock& block);
// Empties the block's cells.
std::vector<CellChange> ClearBlock(const CellBlock& block);
// The changes that pasting tab-separated UTF-8 text makes: its rows go to
// rows and its cells to columns, both in order from the current cell, cut
// where either list ends; the blank last row takes nothing. A row shorter
// than the longest one empties the cells it lacks. Throws UserError
// when a cell's column cannot hold its text (a character cp1251 lacks in a
// cp1251 column), so nothing is pasted.
std::vector<CellChange> PasteChanges(const Grid& grid, std::string_view utf8, const std::vector<int>& rows,
                                     const std::vector<int>& columns);
// Every match in rows and columns replaced by the UTF-8 replacement, the
// blank last row left out; count gets the number of replaced matches.
// Nothing when a match lies in a column whose encoding cannot hold the
// replacement (a character cp1251 lacks), so that nothing is replaced.
std::optional<std::vector<CellChange>> ReplaceAllChanges(const Grid& grid, const std::vector<int>& rows,
                                                         const std::vector<int>& columns,
                                                         const TextMatcher& matcher,
                                                         const std::string& replacement, int& count);

// Whether the UTF-8 replacement can go into every cell of rows and columns
// that holds a match: false when one lies in a column whose encoding cannot
// hold it (a character cp1251 lacks, in a cp1251 column).
bool ReplacementFits(const Grid& grid, const std::vector<int>& rows, const std::vector<int>& columns,
                     const TextMatcher& matcher, const std::string& replacement);

// Every row of grid, in order.
std::vector<int> AllRows(const Grid& grid);

// Removes rows (any order; the blank last row and rows that do not exist are
// skipped) and returns the edit that records them for undo, or an edit with
// no rows when nothing was removed.
GridEdit RemoveRows(Grid& grid, std::vector<int> rows);
// Puts back the rows a RemoveRows edit took, with their cells.
void RestoreRows(Grid& grid, const GridEdit& edit);

}  // namespace orvanel
