#pragma once
// A sheet as every workbook format reads and writes it: rows of UTF-8 cell
// texts read, a source of cells written.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanel {

using SheetRows = std::vector<std::vector<std::string>>;  // UTF-8 cell texts, row by row

// Told each row a reader gives, in order, from the first, with the 1-based
// line of the file where it starts for a format of lines (CSV), 0 for others.
using SheetRowSink = std::function<void(const std::vector<std::string>& cells, std::size_t line)>;

// Told by a reader that hands rows on as it meets them that the rows handed
// so far are void and come again from the first: the sheet turned out to
// need gathering whole (its rows out of order).
using SheetRestart = std::function<void()>;

// The width a column gets when nothing says otherwise: what a spreadsheet
// program gives a column by default.
constexpr int kDefaultColumnPixels = 64;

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
  // Sets text to the cell's UTF-8 text, reusing its storage. Throws
  // UserError, naming the cell, for a text that UTF-8 cannot hold (a lone
  // UTF-16 surrogate).
  virtual void CellText(std::size_t row, std::size_t column, std::string& text) const = 0;
  // The same as WTF-8, in which a lone surrogate keeps its three bytes, for
  // a writer of a format that stores UTF-16 code units.
  virtual void CellWtf8(std::size_t row, std::size_t column, std::string& text) const {
    CellText(row, column, text);
  }
  // Whether the source keeps the cells of column as cp1251 texts, which
  // Cp1251Cell then hands out as they stand: a writer of UTF-8 converts them
  // straight into its output instead of asking CellText for a copy of each.
  virtual bool HoldsCp1251(std::size_t /*column*/) const { return false; }
  virtual std::string_view Cp1251Cell(std::size_t /*row*/, std::size_t /*column*/) const { return {}; }
  // Told after each row is written, for the progress display.
  virtual void RowWritten(std::size_t /*row*/) const {}
  // The sheet's name: ASCII letters, digits, '.', '-' and '_' only, at most
  // 31 of them, which every format holds as it stands.
  virtual std::string SheetName() const { return "Sheet1"; }
};

// Ready rows as a source; rows may differ in length (missing cells are
// empty), and every column has the default width.
class RowsSource final : public SheetSource {
 public:
  explicit RowsSource(const SheetRows& rows);
  std::size_t RowCount() const override { return rows_.size(); }
  std::size_t ColumnCount() const override { return columns_; }
  int ColumnPixels(std::size_t) const override { return kDefaultColumnPixels; }
  void CellText(std::size_t row, std::size_t column, std::string& text) const override;

 private:
  const SheetRows& rows_;
  std::size_t columns_ = 0;
};

// No table kind has more columns than this (nor than a .xls sheet has): a
// reader that is told nothing else refuses cells to the right of them.
constexpr std::size_t kWidestSheet = 256;

// What a reader keeps of a sheet. A cell right of the first `columns`
// columns is refused (a UserError naming it) when it is met, or dropped when
// dropWider is set; either way no row is padded past `columns`.
struct SheetShape {
  std::size_t columns = kWidestSheet;
  bool dropWider = false;
};

}  // namespace orvanel
