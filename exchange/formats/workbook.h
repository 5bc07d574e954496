#pragma once
// Spreadsheet workbooks: the first sheet of a .xls (BIFF8), .xlsx or .csv
// file as rows of UTF-8 texts. One backend per format.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace orvanel {

using SheetRows = std::vector<std::vector<std::string>>;  // UTF-8 cell texts, row by row

enum class WorkbookFormat { Xls, Xlsx, Csv };

// The format named by a path's extension (".xls", ".xlsx", ".csv", in any
// letter case); empty for any other name.
std::optional<WorkbookFormat> FormatOfName(const std::string& path);

// The cells an export writes, asked for row by row so that no second copy
// of the table is made: rows by columns of UTF-8 texts, and each column's
// width in the table's layout.
class SheetSource {
 public:
  virtual ~SheetSource() = default;
  virtual std::size_t RowCount() const = 0;
  virtual std::size_t ColumnCount() const = 0;
  // Pixels in the table's layout; 0 for a column that holds data but is not seen.
  virtual int ColumnPixels(std::size_t column) const = 0;
  // Sets text to the cell's UTF-8 text, reusing its storage.
  virtual void CellText(std::size_t row, std::size_t column, std::string& text) const = 0;
  // Told after each row is written, for the progress display.
  virtual void RowWritten(std::size_t /*row*/) const {}
};

// Ready rows as a source; rows may differ in length (missing cells are
// empty), and every column has the same width.
class RowsSource final : public SheetSource {
 public:
  explicit RowsSource(const SheetRows& rows);
  std::size_t RowCount() const override { return rows_.size(); }
  std::size_t ColumnCount() const override { return columns_; }
  int ColumnPixels(std::size_t) const override { return 64; }
  void CellText(std::size_t row, std::size_t column, std::string& text) const override;

 private:
  const SheetRows& rows_;
  std::size_t columns_ = 0;
};

// Writes the source as the only sheet of a new workbook at path, every cell
// as a text. The file is replaced whole or not at all. Throws UserError.
void WriteWorkbook(const std::string& path, WorkbookFormat format, const SheetSource& source);

// Writes rows as the only sheet of a new workbook at path, every cell as a
// text. The file is replaced whole or not at all. Throws UserError.
void WriteWorkbook(const std::string& path, WorkbookFormat format, const SheetRows& rows);

// No table kind has more columns than a .xls sheet: a reader that is told
// nothing else refuses cells to the right of them.
constexpr std::size_t kWidestSheet = 256;

// What a reader keeps of a sheet. A cell right of the first `columns`
// columns is refused (a UserError naming it) when it is met, or dropped when
// dropWider is set; either way no row is padded past `columns`.
struct SheetShape {
  std::size_t columns = kWidestSheet;
  bool dropWider = false;
};

// The cells of the first sheet as texts: an empty cell is an empty text, a
// whole number its decimal digits, a date its serial number. Trailing empty
// cells of a row may be left out. Throws UserError when the file cannot be
// read or does not fit shape.
SheetRows ReadWorkbook(const std::string& path, WorkbookFormat format, const SheetShape& shape = {});

}  // namespace orvanel
