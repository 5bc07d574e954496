#include "grid_filter_model.h"

#include "qt_cp1251.h"
#include "shell/grid_commands.h"

namespace orvanel {

GridFilterModel::GridFilterModel(const Grid& grid, QObject* parent)
    : QSortFilterProxyModel(parent), grid_(grid) {
  setDynamicSortFilter(false);
  collator_.setLocale(QLocale(QLocale::Russian));
  collator_.setNumericMode(true);
}

void GridFilterModel::SetFilterText(const QString& text) {
  const bool wasFiltering = filtering_;
  filtering_ = !text.isEmpty();
  matcher_.reset();
  // Each cell is matched in its column's encoding; a text no column can hold
  // shows only the blank rows.
  if (const auto utf8 = QStringToCell(TextEncoding::Utf16, text)) matcher_.emplace(*utf8, false);
  columns_ = VisibleColumns(grid_);
  anyRowShown_ = false;
  // Without a filter before and after, every row stays shown: the mapping
  // stands (rebuilding it costs milliseconds on every table opened).
  if (!wasFiltering && !filtering_) return;
  // The mapping is rebuilt at once: telling the view row by row which rows
  // went and came takes seconds on a large table whose rows alternate.
  invalidate();
}

int GridFilterModel::SourceRow(int viewRow) const { return mapToSource(index(viewRow, 0)).row(); }

int GridFilterModel::ViewRow(int sourceRow) const {
  return mapFromSource(sourceModel()->index(sourceRow, 0)).row();
}

bool GridFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
  if (!filtering_) return true;
  // The blank last row, which a pass meets last, follows rows that are shown:
  // under a filter that lets nothing through the view is empty.
  if (sourceRow >= grid_.RowCount() - 1) return anyRowShown_;
  // A blank row stays, so that rows being added can be filled.
  bool blank = true;
  for (int c = 0; c < grid_.ColumnCount() && blank; ++c) blank = grid_.CellRef(c, sourceRow).empty();
  const bool shown = blank || (matcher_ && RowContains(grid_, sourceRow, columns_, *matcher_));
  anyRowShown_ = anyRowShown_ || shown;
  return shown;
}

}  // namespace orvanel

namespace orvanel {

bool GridFilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  const int last = grid_.RowCount() - 1;
  // The blank last row ends the view whichever way it is sorted.
  if (left.row() == last || right.row() == last)
    return (right.row() == last) == (sortOrder() == Qt::AscendingOrder) && left.row() != right.row();
  const std::string_view a = grid_.CellRef(left.column(), left.row());
  const std::string_view b = grid_.CellRef(right.column(), right.row());
  if (a == b) return left.row() < right.row();
  // Numbers (ids, levels) compare by value, texts by the collation; the
  // collation's numeric mode also orders numbers within texts.
  const TextEncoding encoding = grid_.Encoding(left.column());
  return collator_.compare(CellToQString(encoding, a), CellToQString(encoding, b)) < 0;
}

}  // namespace orvanel
