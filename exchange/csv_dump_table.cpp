#include "csv_dump_table.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "exchange/formats/csv_sheet.h"
#include "grid_export_source.h"

namespace orvanel {
namespace {

// Rows kept once the table is this long are written out down to kKeep: a
// record of the longest kind takes a few hundred rows.
constexpr std::size_t kKeep = 4096;
constexpr std::size_t kWriteFrom = 2 * kKeep;

}  // namespace

// The first rows kept rows as a table of their own with a blank last row,
// which is what the Grid's sheet source leaves out.
class CsvDumpTable::Finished final : public CellTable {
 public:
  Finished(const CsvDumpTable& table, std::size_t rows) : table_(table), rows_(rows) {}
  int RowCount() const override { return static_cast<int>(rows_ + 1); }
  std::string_view CellRef(int column, int row) const override {
    if (row < 0 || static_cast<std::size_t>(row) >= rows_ || column < 0 ||
        static_cast<std::size_t>(column) >= table_.columns_)
      return {};
    return table_.cells_[static_cast<std::size_t>(row) * table_.columns_ + static_cast<std::size_t>(column)];
  }
  void SetCellText(int, int, std::string_view) override {}
  int InsertRow(std::string_view, int) override { return 0; }

 private:
  const CsvDumpTable& table_;
  std::size_t rows_;
};

CsvDumpTable::CsvDumpTable(const FileKind& kind, std::ostream& out, std::string header)
    : out_(out),
      header_(std::move(header)),
      layout_(kind.columns),
      columns_(kind.columns.size()),
      cells_(columns_),
      used_(1) {}

std::size_t CsvDumpTable::Kept(int row) const {
  if (row >= 0 && static_cast<std::size_t>(row) < written_)
    throw std::logic_error("a dump's reader went back to a row already written");
  return static_cast<std::size_t>(row) - written_;
}

std::string_view CsvDumpTable::CellRef(int column, int row) const {
  if (row < 0 || row >= RowCount() || column < 0 || static_cast<std::size_t>(column) >= columns_) return {};
  return cells_[Kept(row) * columns_ + static_cast<std::size_t>(column)];
}

void CsvDumpTable::SetCellText(int column, int row, std::string_view text) {
  if (row < 0 || row >= RowCount() || column < 0 || static_cast<std::size_t>(column) >= columns_) return;
  Cell(static_cast<std::size_t>(column), Kept(row)).assign(text.data(), text.size());
}

int CsvDumpTable::InsertRow(std::string_view text, int index) {
  index = std::clamp(index, 0, RowCount());
  const std::size_t at = Kept(index);
  if (used_ * columns_ == cells_.size()) cells_.resize(cells_.size() + columns_);
  // The spare row after the kept ones, emptied, moves to its place.
  for (std::size_t c = 0; c < columns_; ++c) Cell(c, used_).clear();
  const auto begin = cells_.begin();
  std::rotate(begin + static_cast<std::ptrdiff_t>(at * columns_),
              begin + static_cast<std::ptrdiff_t>(used_ * columns_),
              begin + static_cast<std::ptrdiff_t>((used_ + 1) * columns_));
  ++used_;
  if (columns_ > 0) Cell(0, at).assign(text.data(), text.size());
  if (used_ >= kWriteFrom) WriteOut(used_ - kKeep);
  return index;
}

void CsvDumpTable::WriteOut(std::size_t rows) {
  if (!header_.empty()) {
    out_ << header_;
    header_.clear();
  }
  const Finished finished(*this, rows);
  GridSheetSource source(finished, layout_, static_cast<int>(columns_) - 1);
  source.SetFirstRow(written_);
  WriteCsvLines(out_, source);
  // The strings move, keeping their room for the rows to come.
  const auto begin = cells_.begin();
  std::rotate(begin, begin + static_cast<std::ptrdiff_t>(rows * columns_),
              begin + static_cast<std::ptrdiff_t>(used_ * columns_));
  used_ -= rows;
  written_ += rows;
}

void CsvDumpTable::Finish() { WriteOut(used_ - 1); }

}  // namespace orvanel
