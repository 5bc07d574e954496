#include "grid_filter_model.h"

#include "qt_cp1251.h"
#include "shell/grid_commands.h"
#include "tables/unicode.h"

namespace orvanel {

GridFilterModel::GridFilterModel(const Grid& grid, QObject* parent)
    : QSortFilterProxyModel(parent), grid_(grid) {
  setDynamicSortFilter(false);
}

void GridFilterModel::SetFilterText(const QString& text) {
  const auto cp1251 = QStringToCp1251(text);
  filtering_ = !text.isEmpty();
  matcher_.reset();
  if (cp1251) matcher_.emplace(*cp1251, false);
  columns_ = VisibleColumns(grid_);
  // The mapping is rebuilt at once: telling the view row by row which rows
  // went and came takes seconds on a large table whose rows alternate.
  invalidate();
}

int GridFilterModel::SourceRow(int viewRow) const { return mapToSource(index(viewRow, 0)).row(); }

int GridFilterModel::ViewRow(int sourceRow) const {
  return mapFromSource(sourceModel()->index(sourceRow, 0)).row();
}

bool GridFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
  if (!filtering_ || sourceRow >= grid_.RowCount() - 1) return true;
  // A blank row stays, so that rows being added can be filled.
  bool blank = true;
  for (int c = 0; c < grid_.ColumnCount() && blank; ++c) blank = grid_.CellRef(c, sourceRow).empty();
  if (blank) return true;
  return matcher_ && RowContains(grid_, sourceRow, columns_, *matcher_);
}

}  // namespace orvanel
