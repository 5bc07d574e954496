#include "grid_filter_model.h"

#include <algorithm>
#include <numeric>

#include "qt_cp1251.h"
#include "shell/grid_commands.h"
#include "shell/grid_order.h"

namespace orvanel {

GridFilterModel::GridFilterModel(const Grid& grid, QObject* parent)
    : QAbstractProxyModel(parent), grid_(grid) {}

void GridFilterModel::setSourceModel(QAbstractItemModel* source) {
  beginResetModel();
  if (sourceModel()) disconnect(sourceModel(), nullptr, this, nullptr);
  QAbstractProxyModel::setSourceModel(source);
  if (source) {
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, &GridFilterModel::SourceAboutToBeReset);
    connect(source, &QAbstractItemModel::modelReset, this, &GridFilterModel::SourceReset);
    // Unmapped, the rows come as they come to the Grid.
    connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int last) {
              if (!Mapped()) beginInsertRows({}, first, last);
            });
    connect(source, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { SourceRowsInserted(first, last); });
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { SourceRowsAboutToBeRemoved(first, last); });
    connect(source, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { SourceRowsRemoved(first, last); });
    connect(source, &QAbstractItemModel::dataChanged, this, &GridFilterModel::SourceDataChanged);
  }
  rows_ = source ? source->rowCount() : 0;
  MakeLists();
  endResetModel();
}

QModelIndex GridFilterModel::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return {};
  return createIndex(row, column);
}

QModelIndex GridFilterModel::parent(const QModelIndex&) const { return {}; }

int GridFilterModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return Mapped() ? static_cast<int>(shown_.size()) : rows_;
}

int GridFilterModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

QVariant GridFilterModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (!sourceModel()) return {};
  // The columns are the Grid's, shown rows or none; a row is numbered as
  // the row of the file it is.
  if (orientation == Qt::Horizontal) return sourceModel()->headerData(section, orientation, role);
  const int row = SourceRow(section);
  return row < 0 ? QVariant() : sourceModel()->headerData(row, orientation, role);
}

QModelIndex GridFilterModel::mapToSource(const QModelIndex& proxyIndex) const {
  if (!proxyIndex.isValid() || !sourceModel()) return {};
  const int row = SourceRow(proxyIndex.row());
  return row < 0 ? QModelIndex() : sourceModel()->index(row, proxyIndex.column());
}

QModelIndex GridFilterModel::mapFromSource(const QModelIndex& sourceIndex) const {
  if (!sourceIndex.isValid()) return {};
  const int row = ViewRow(sourceIndex.row());
  return row < 0 ? QModelIndex() : index(row, sourceIndex.column());
}

int GridFilterModel::SourceRow(int viewRow) const {
  if (Mapped())
    return viewRow >= 0 && static_cast<std::size_t>(viewRow) < shown_.size()
               ? shown_[static_cast<std::size_t>(viewRow)]
               : -1;
  return viewRow >= 0 && viewRow < rows_ ? viewRow : -1;
}

int GridFilterModel::ViewRow(int sourceRow) const {
  if (Mapped())
    return sourceRow >= 0 && static_cast<std::size_t>(sourceRow) < viewRows_.size()
               ? viewRows_[static_cast<std::size_t>(sourceRow)]
               : -1;
  return sourceRow >= 0 && sourceRow < rows_ ? sourceRow : -1;
}

void GridFilterModel::SetFilterText(const QString& text) {
  const bool wasFiltering = filtering_;
  filtering_ = !text.isEmpty();
  matcher_.reset();
  // Each cell is matched in its column's encoding; a text no column can hold
  // shows none of the rows.
  if (const auto utf8 = QStringToCell(TextEncoding::Utf16, text)) matcher_.emplace(*utf8, false);
  columns_ = VisibleColumns(grid_);
  // Without a filter before and after, every row stays shown.
  if (!wasFiltering && !filtering_) return;
  Rebuild();
}

void GridFilterModel::sort(int column, Qt::SortOrder order) {
  sortColumn_ = column >= 0 && column < grid_.ColumnCount() ? column : -1;
  sortOrder_ = order;
  Rebuild();
}

bool GridFilterModel::Accepts(int sourceRow) const {
  // A blank row stays, so that rows being added can be filled.
  bool blank = true;
  for (int c = 0; c < grid_.ColumnCount() && blank; ++c) blank = grid_.CellRef(c, sourceRow).empty();
  return blank || (matcher_ && RowContains(grid_, sourceRow, columns_, *matcher_));
}

void GridFilterModel::MakeLists() {
  shown_.clear();
  viewRows_.clear();
  const int rows = grid_.RowCount();
  rows_ = rows;
  if (!Mapped() || rows == 0) {
    if (Mapped()) ListViewRows();
    return;
  }
  std::vector<int> order;
  if (sortColumn_ >= 0) {
    const auto column = static_cast<std::size_t>(sortColumn_);
    const CellForm form = column < forms_.size() ? forms_[column] : CellForm::Text;
    order = SortedRows(grid_, sortColumn_, form, sortOrder_ == Qt::DescendingOrder);
  } else {
    order.resize(static_cast<std::size_t>(rows - 1));
    std::iota(order.begin(), order.end(), 0);
  }
  shown_.reserve(order.size() + 1);
  for (int row : order)
    if (!filtering_ || Accepts(row)) shown_.push_back(row);
  // The blank last row follows the rows shown: under a filter that lets
  // nothing through the view is empty.
  if (!filtering_ || !shown_.empty()) shown_.push_back(rows - 1);
  ListViewRows();
}

void GridFilterModel::ListViewRows() {
  viewRows_.assign(static_cast<std::size_t>(grid_.RowCount()), -1);
  for (std::size_t view = 0; view < shown_.size(); ++view)
    viewRows_[static_cast<std::size_t>(shown_[view])] = static_cast<int>(view);
}

void GridFilterModel::Rebuild() {
  // Rows come and go at once: telling the view row by row which rows went
  // and came takes seconds on a large table whose rows alternate.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const QModelIndexList from = persistentIndexList();
  std::vector<int> sourceRows;
  sourceRows.reserve(static_cast<std::size_t>(from.size()));
  for (const QModelIndex& index : from) sourceRows.push_back(SourceRow(index.row()));
  MakeLists();
  QModelIndexList to;
  to.reserve(from.size());
  for (qsizetype i = 0; i < from.size(); ++i) {
    const int row = ViewRow(sourceRows[static_cast<std::size_t>(i)]);
    to.push_back(row < 0 ? QModelIndex() : index(row, from[i].column()));
  }
  changePersistentIndexList(from, to);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void GridFilterModel::SourceAboutToBeReset() { beginResetModel(); }

void GridFilterModel::SourceReset() {
  // Another table: in the file's order, under the filter's text.
  sortColumn_ = -1;
  columns_ = VisibleColumns(grid_);
  MakeLists();
  endResetModel();
}

void GridFilterModel::SourceRowsInserted(int first, int last) {
  if (!Mapped()) {
    rows_ = grid_.RowCount();
    endInsertRows();
    return;
  }
  const int count = last - first + 1;
  // The new rows are shown above the row they were put above (at the end
  // when added after the last): the first row at or below them shown.
  std::size_t at = shown_.size();
  for (std::size_t row = static_cast<std::size_t>(first); row < viewRows_.size(); ++row)
    if (viewRows_[row] >= 0) {
      at = static_cast<std::size_t>(viewRows_[row]);
      break;
    }
  for (int& row : shown_)
    if (row >= first) row += count;
  beginInsertRows({}, static_cast<int>(at), static_cast<int>(at) + count - 1);
  std::vector<int> added(static_cast<std::size_t>(count));
  std::iota(added.begin(), added.end(), first);
  shown_.insert(shown_.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
  ListViewRows();
  endInsertRows();
}

void GridFilterModel::SourceRowsAboutToBeRemoved(int first, int last) {
  if (!Mapped()) {
    beginRemoveRows({}, first, last);
    removal_ = Removal::Rows;
    return;
  }
  std::vector<int> views;
  for (int row = first; row <= last; ++row)
    if (ViewRow(row) >= 0) views.push_back(ViewRow(row));
  std::sort(views.begin(), views.end());
  removal_ = Removal::None;
  if (views.empty()) return;
  // The Grid removes one row at a time; shown rows apart from each other
  // (never removed together so far) are told as a reset.
  if (views.back() - views.front() + 1 == static_cast<int>(views.size())) {
    beginRemoveRows({}, views.front(), views.back());
    removal_ = Removal::Rows;
  } else {
    beginResetModel();
    removal_ = Removal::Reset;
  }
}

void GridFilterModel::SourceRowsRemoved(int first, int last) {
  if (Mapped()) {
    const int count = last - first + 1;
    shown_.erase(
        std::remove_if(shown_.begin(), shown_.end(), [&](int row) { return row >= first && row <= last; }),
        shown_.end());
    for (int& row : shown_)
      if (row > last) row -= count;
    ListViewRows();
  } else {
    rows_ = grid_.RowCount();
  }
  if (removal_ == Removal::Rows) endRemoveRows();
  if (removal_ == Removal::Reset) endResetModel();
  removal_ = Removal::None;
}

void GridFilterModel::SourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                        const QList<int>& roles) {
  if (!Mapped()) {
    emit dataChanged(index(topLeft.row(), topLeft.column()), index(bottomRight.row(), bottomRight.column()),
                     roles);
    return;
  }
  int top = -1, bottom = -1;
  for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
    const int view = ViewRow(row);
    if (view < 0) continue;
    top = top < 0 ? view : std::min(top, view);
    bottom = std::max(bottom, view);
  }
  if (top >= 0) emit dataChanged(index(top, topLeft.column()), index(bottom, bottomRight.column()), roles);
}

}  // namespace orvanel
