#pragma once
// How messages about a table name its cells and describe what a reading or
// a save found: the wording shared by the editor, the tool and the imports.

#include <cstddef>
#include <string>

#include "tables/cell_check.h"
#include "tables/cell_forms.h"
#include "tables/file_kind.h"

namespace orvanel {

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

// The notice after a load in which a zero code unit ended count UTF-16 texts
// (ReadStats::textsEndedAtZero).
std::string DescribeTextsEndedAtZero(std::size_t count);

}  // namespace orvanel
