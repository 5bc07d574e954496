#include "grid_filter_model.h"

#include "qt_cp1251.h"
#include "shell/grid_commands.h"
#include "shell/grid_order.h"

namespace orvanel {

GridFilterModel::GridFilterModel(const Grid& grid, QObject* parent)
    : QSortFilterProxyModel(parent), grid_(grid) {
  setDynamicSortFilter(false);
}

void GridFilterModel::SetFilterText(const QString& text) {
  const bool wasFiltering = filtering_;
  filtering_ = !text.isEmpty();
  matcher_.reset();
  // Each cell is matched in its column's encoding; a text no column can hold
  // shows none of the rows.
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

void GridFilterModel::sort(int column, Qt::SortOrder order) {
  places_.clear();
  if (column >= 0 && column < grid_.ColumnCount()) {
    const CellForm form = static_cast<std::size_t>(column) < forms_.size()
                              ? forms_[static_cast<std::size_t>(column)]
                              : CellForm::Text;
    const std::vector<int> rows = SortedRows(grid_, column, form, order == Qt::DescendingOrder);
    // The blank last row keeps the last place, whichever way.
    places_.assign(static_cast<std::size_t>(grid_.RowCount()), static_cast<int>(rows.size()));
    for (std::size_t place = 0; place < rows.size(); ++place)
      places_[static_cast<std::size_t>(rows[place])] = static_cast<int>(place);
  }
  // The places give the whole order, descending included.
  QSortFilterProxyModel::sort(column, Qt::AscendingOrder);
}

bool GridFilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  // Rows that came after the sort follow the rows it placed.
  auto place = [this](int row) -> std::size_t {
    return static_cast<std::size_t>(row) < places_.size()
               ? static_cast<std::size_t>(places_[static_cast<std::size_t>(row)])
               : places_.size() + static_cast<std::size_t>(row);
  };
  return place(left.row()) < place(right.row());
}

}  // namespace orvanel
