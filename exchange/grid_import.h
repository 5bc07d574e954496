#pragma once
// Sheet rows read into the Grid: one Grid row per sheet row, columns 0 to
// the kind's last column, every cell converted from UTF-8 to cp1251, and the
// blank row at the end.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/formats/sheet.h"
#include "exchange/formats/workbook.h"
#include "shell/L_view.h"
#include "shell/entry_faults.h"
#include "tables/file_kind.h"

namespace orvanel {

// Fills a Grid of a kind from sheet rows handed in order, the first being
// sheet row 1. A first row whose cells are the kind's column titles is a
// header and is left out; rows of nothing but empty cells at the end are
// left out too. The Grid ends with its blank row.
class SheetImport {
 public:
  // Lays grid out as kind, with only its blank row.
  SheetImport(const FileKind& kind, Grid& grid);
  // Takes the next sheet row. Throws UserError naming the sheet row and the
  // column of a cell that cannot be taken: a non-empty cell right of the
  // kind's columns, a character that cp1251 lacks (named), an empty row
  // before others where the kind takes none.
  void Add(const std::vector<std::string>& cells);
  // The same for a row of a CSV file that starts on the given 1-based line,
  // which its messages name beside the sheet row where the two differ.
  void Add(const std::vector<std::string>& cells, std::size_t fileLine);
  // The sheet row (from 1) of Grid row 0: 2 when a header was left out.
  int FirstSheetRow() const { return header_ ? 2 : 1; }
  // Ends the import through RefuseNothingToImport. Returns FirstSheetRow.
  int Finish() const;

 private:
  void Put(const std::vector<std::string>& cells, int sheetRow);
  // "Строка 7", or for a CSV row "Строка 8 файла (строка листа 7)".
  std::string RowName(int sheetRow) const;
  // Throws UserError naming the first waiting empty row when the kind's
  // writer refuses a row of empty cells.
  void RefuseEmptyRowsIfTheKindDoes();

  const FileKind& kind_;
  Grid& grid_;
  int sheetRows_ = 0;  // rows taken so far, the header included
  bool header_ = false;
  int emptyRows_ = 0;      // rows of empty cells not yet put: they may be the last
  int firstEmptyRow_ = 0;  // the sheet row of the first of them
  std::string converted_;  // a cell's cp1251 text, reused from cell to cell
  // The cells refused on the way, told together when the sheet is read.
  EntryFaults faults_;
  std::size_t line_ = 0;  // of the CSV file where the row being added starts; 0 for other sheets
};

// The one check every import passes, whatever reader made its rows and
// wherever they came from (a file or standard input): a grid with no table
// row (an empty sheet or input, a header alone, rows of nothing) is refused,
// for a table made of it would silently be an empty one.
void RefuseNothingToImport(const Grid& grid);

// The refusal of a sheet whose name is of no workbook format.
std::string UnreadableFormatMessage();

// Reads the sheet at path (of the format its extension names) into grid
// as a table of kind. Throws UserError for a sheet that cannot be read or a
// cell that cannot be taken, and for a sheet that gives no row of the
// table; grid is left laid out but partly filled then.
// Returns the sheet row of Grid row 0.
int ImportSheet(const std::string& path, const FileKind& kind, Grid& grid);
// The same for the bytes of a sheet of format, read from wherever they were
// (standard input).
int ImportSheet(const Bytes& sheet, const WorkbookFormat& format, const FileKind& kind, Grid& grid);

// Checks every cell of an imported grid as kind's writer would. Throws
// UserError naming the sheet row and column of a cell that does not fit.
void CheckImportedCells(const Grid& grid, const FileKind& kind, int firstSheetRow);

// Lays grid out as kind and fills it from the bytes of a CSV file as people
// make them (the encoding and the separator are found as csv.h says), as
// ImportSheet does with a .csv file. Returns the record of Grid row 0.
int ImportCsv(std::string_view bytes, const FileKind& kind, Grid& grid);

}  // namespace orvanel
