#pragma once
// A table that a reader fills row by row and that turns its rows into CSV
// lines as the reader moves on, exactly as DumpCsv writes a Grid's: a dump
// then streams through the file without building a Grid of the whole
// table, and converts each cell once.
//
// Readers fill rows in order: each record's cells on its own rows, a new
// row appended after it. The table keeps the last few thousand rows (far
// more than a record takes) and writes the older ones out; a reader that
// went back to a row already written is a fault of the program, refused
// with std::logic_error, never a wrong dump.

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tables/cell_table.h"
#include "tables/file_kind.h"

namespace orvanel {

class CsvDumpTable final : public CellTable {
 public:
  // Rows of kind's columns go to out as CSV lines, after header (written
  // with the first of them, or by Finish when there is none); the table
  // starts with one blank row, as a Grid laid out for kind does.
  CsvDumpTable(const FileKind& kind, std::ostream& out, std::string header = {});

  int RowCount() const override { return static_cast<int>(written_ + used_); }
  std::string_view CellRef(int column, int row) const override;
  void SetCellText(int column, int row, std::string_view text) override;
  int InsertRow(std::string_view text, int index) override;

  // Writes the rows left but the blank last one, once the reader is done.
  void Finish();

 private:
  class Finished;
  // The cell at row of the kept rows; row counts from the first kept one.
  std::string& Cell(std::size_t column, std::size_t row) { return cells_[row * columns_ + column]; }
  // The kept row of a table row; throws for one already written.
  std::size_t Kept(int row) const;
  // Writes the first rows kept rows out and moves the others to the front.
  void WriteOut(std::size_t rows);

  std::ostream& out_;
  std::string header_;                    // until it is written
  const std::vector<ColumnSpec> layout_;  // the kind's columns, whose encodings the cells have
  const std::size_t columns_;
  std::vector<std::string> cells_;  // rows of columns_ cells; the first used_ rows are the table's
  std::size_t used_ = 0;
  std::size_t written_ = 0;  // rows written out before the first kept one
};

}  // namespace orvanel
