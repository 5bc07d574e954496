#pragma once
// The Grid as the rows of a sheet, and sheet rows into the Grid: one sheet
// row per Grid row but the last, columns 0 to the kind's last column (hidden
// ones included), every cell as UTF-8 text, no row of titles.

#include <cstddef>
#include <string>
#include <vector>

#include "shell/L_view.h"
#include "tables/cell_forms.h"
#include "tables/file_kind.h"
#include "workbook.h"

namespace orvanel {

// Writes the same rows as a .csv workbook at path, converted straight from
// the cells and a part at a time: the UTF-8 BOM, then one CSV line a row.
void WriteGridCsv(const CellTable& grid, int lastColumn, const std::string& path, Progress& progress);

// Writes grid's sheet rows, columns 0 to lastColumn, as a workbook of format
// at path, with the export's progress from start to end; columnPixels are the
// columns' widths (a default for those it does not name). Throws UserError
// when writing fails.
void ExportGrid(const CellTable& grid, int lastColumn, const std::string& path, WorkbookFormat format,
                Progress& progress, std::vector<int> columnPixels = {});
// The same with kind's columns and widths.
void ExportGrid(const Grid& grid, const FileKind& kind, const std::string& path, WorkbookFormat format,
                Progress& progress);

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
  std::size_t line_ = 0;   // of the CSV file where the row being added starts; 0 for other sheets
};

// The one way sheet rows become a Grid: SheetImport over every row. Returns
// the sheet row of Grid row 0.
int ImportRows(const SheetRows& rows, const FileKind& kind, Grid& grid);

// Reads the sheet at path (.csv, .xlsx or .xls by its extension) into grid
// as a table of kind. Throws UserError for a sheet that cannot be read or a
// cell that cannot be taken; grid is left laid out but partly filled then.
// Returns the sheet row of Grid row 0.
int ImportSheet(const std::string& path, const FileKind& kind, Grid& grid);

// The character that keeps utf8 out of cp1251, as "«☃» (U+2603)"; a
// control character by its number alone.
std::string CharacterCp1251Lacks(std::string_view utf8);

// The refusal of a sheet cell whose utf8 text cp1251 cannot hold, at the
// 1-based sheetRow and the column as the message names it.
std::string Cp1251LacksMessage(int sheetRow, const std::string& column, std::string_view utf8);
// The same at a row as a message names it ("Строка 7").
std::string Cp1251LacksMessage(const std::string& row, const std::string& column, std::string_view utf8);

// Checks every cell of an imported grid as kind's writer would. Throws
// UserError naming the sheet row and column of a cell that does not fit.
void CheckImportedCells(const Grid& grid, const FileKind& kind, int firstSheetRow);

// The message for a cell of an imported table that does not fit its field,
// naming its sheet row.
std::string DescribeSheetCellError(const FileKind& kind, const CellError& error, int firstSheetRow);

}  // namespace orvanel
