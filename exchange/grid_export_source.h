#pragma once
// The Grid as the sheet an export writes, read from the Grid cell by cell as
// the writer asks, so that no second copy of the table is made: one sheet
// row per Grid row but the last, columns 0 to the last column (hidden ones
// included), every cell as UTF-8 text, no row of titles. Cells are read in
// their columns' encodings.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/formats/sheet.h"
#include "shell/L_view.h"
#include "tables/cell_table.h"
#include "tables/file_kind.h"

namespace orvanel {

class GridSheetSource final : public SheetSource {
 public:
  // columns: the layout whose encodings the grid's cells have; columnPixels:
  // the layout's width of each column (0 for a hidden one); a column it does
  // not name gets the default width. Each row written steps progress and says
  // how many rows are done.
  GridSheetSource(const CellTable& grid, std::vector<ColumnSpec> columns, int lastColumn, Progress& progress,
                  std::vector<int> columnPixels = {});
  // The same with no progress shown.
  GridSheetSource(const CellTable& grid, std::vector<ColumnSpec> columns, int lastColumn);

  std::size_t RowCount() const override { return rows_; }
  std::size_t ColumnCount() const override { return columns_; }
  int ColumnPixels(std::size_t column) const override;
  // A lone surrogate of a UTF-16 cell is refused, naming the cell.
  void CellText(std::size_t row, std::size_t column, std::string& text) const override;
  void CellWtf8(std::size_t row, std::size_t column, std::string& text) const override;
  bool HoldsCp1251(std::size_t column) const override { return Encoding(column) == TextEncoding::Cp1251; }
  std::string_view Cp1251Cell(std::size_t row, std::size_t column) const override;
  void RowWritten(std::size_t row) const override;
  std::string SheetName() const override {
    return sheetName_.empty() ? SheetSource::SheetName() : sheetName_;
  }
  // Tells that the grid's row 0 is row first of the table, for the rows a
  // message names.
  void SetFirstRow(std::size_t first) { firstRow_ = first; }
  // Names the sheet; name must be one SheetSource::SheetName allows.
  void SetSheetName(std::string name) { sheetName_ = std::move(name); }

 private:
  TextEncoding Encoding(std::size_t column) const {
    return ColumnEncoding(layout_, static_cast<int>(column));
  }

  const CellTable& grid_;
  Progress* progress_;
  std::vector<int> pixels_;
  std::size_t rows_, columns_;
  std::vector<ColumnSpec> layout_;
  std::size_t firstRow_ = 0;
  std::string sheetName_;
};

// The widths of a kind's layout, or of the columns a Grid was given, for
// GridSheetSource.
std::vector<int> LayoutPixels(const FileKind& kind);
std::vector<int> LayoutPixels(const Grid& grid);

}  // namespace orvanel
