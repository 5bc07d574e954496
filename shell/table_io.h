#pragma once
// Loading a table file into a Grid and saving a Grid to a file, shared by
// the editor and the command-line tool. Failures the user can cause are
// thrown as UserError with a Russian message.

#include <string>
#include <vector>

#include "L_view.h"
#include "file_io.h"
#include "tables/cell_check.h"
#include "tables/cell_forms.h"
#include "tables/file_kind.h"
#include "user_error.h"

namespace orvanel {

// The path a save writes to: the path itself when it ends in ".dat"
// (letter case included), else the path with ".dat" appended.
std::string SaveTargetName(const std::string& path);

// The kind of a file by its base name, or by kindName when that is given.
// Throws UserError naming the known kinds when there is none.
const FileKind& KindOfFile(const std::string& path, const std::string& kindName = {});

// Lays out kind's columns and one blank row in grid.
void PrepareGrid(Grid& grid, const FileKind& kind);
// Reads the file at path as kind into grid (which it lays out first). A
// file cut short while it is read is refused.
ReadStats LoadTable(const std::string& path, const FileKind& kind, Grid& grid, Progress& progress);
// Encodes grid as kind and writes it to target, streaming the bytes into
// the save's temporary file. A cell that does not fit its field throws
// CellError and leaves target as it was.
void SaveTable(const Grid& grid, const FileKind& kind, const std::string& target, Progress& progress);

// A column as messages name it: «Title», or "4 (без заголовка)" for one
// without a title.
std::string ColumnForMessage(const FileKind& kind, int column);
// "Строка 3, столбец «Id»: «x» — problem." for a cell that does not fit its
// field; control characters of the text are shown escaped (\n, \x1B). Rows
// are counted from firstRow (1 for the Grid's rows; a sheet's may start later).
std::string DescribeCell(const FileKind& kind, const CellError& error, int firstRow = 1);
// The same for a save, followed by the words that the file was not written.
std::string DescribeCellError(const FileKind& kind, const CellError& error);
// The bad cells a refused save or import names; the rest are counted.
constexpr std::size_t kBadCellsNamed = 20;
// Every cell of bad, one a line (rows counted from firstRow), the count of
// the rest, then tail ("Файл не записан."); one bad cell alone is one line
// with tail after it.
std::string DescribeBadCells(const FileKind& kind, const BadCells& bad, const std::string& tail,
                             int firstRow = 1);
// The notice after a load of a file that holds fewer records than its
// header promises.
std::string DescribeShortRead(const ReadStats& stats);
// The notice after a load whose reading does not fit the file, worded for
// the first thing that disagrees: no table header, fewer records than
// promised, more records than promised, or bytes after the last record.
// Empty when the reading fits, and for a page, which has no frame.
std::string DescribeMisfit(const ReadStats& stats);

// How one kind's reading fits a file.
struct KindFit {
  const FileKind* kind = nullptr;
  ReadStats stats;
};
// Every kind that can read, read from the file at path: those whose reading
// fits first, best first (a table file before a page, then the fewest UTF-16
// texts ended by a zero unit), then the rest, each in the registry's order.
std::vector<KindFit> RankKinds(const std::string& path, Progress& progress);

// The notice after a load in which a zero code unit ended count UTF-16 texts
// (ReadStats::textsEndedAtZero).
std::string DescribeTextsEndedAtZero(std::size_t count);

}  // namespace orvanel
