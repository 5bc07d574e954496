#include "grid_model.h"

#include <QColor>

#include "cell_look.h"
#include "qt_cp1251.h"
#include "shell/grid_commands.h"
#include "shown_text.h"
#include "tables/unicode.h"

namespace orvanel {

GridModel::GridModel(Grid& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {
  grid_.SetObserver(this);
}

// Takes the model off the Grid so that no notice reaches a dead object; the Grid must therefore
// still exist here.
GridModel::~GridModel() { grid_.SetObserver(nullptr); }

QModelIndex GridModel::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid() || row < 0 || column < 0 || row >= grid_.RowCount() || column >= grid_.ColumnCount())
    return {};
  return createIndex(row, column);
}

// A valid parent is a cell, and cells have no children in a table.
int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_.RowCount(); }

int GridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : grid_.ColumnCount();
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (role == Qt::DecorationRole && index.isValid() && index.column() == colourColumn_)
    return ColourSwatch(grid_.CellRef(index.column(), index.row()));
  if (index.isValid() && problem_ && (role == Qt::ToolTipRole || role == Qt::BackgroundRole)) {
    const std::string problem = problem_(index.column(), index.row());
    if (problem.empty()) return {};
    if (role == Qt::BackgroundRole) return QColor(0xFF, 0xC8, 0xC8);
    return Shown("Не сохранится: {0}", problem);
  }
  if (index.isValid() && role == kTextEncodingRole) return static_cast<int>(grid_.Encoding(index.column()));
  if (index.isValid() && IsShownOnly(index.column())) {
    if (role == Qt::ForegroundRole) return ShownOnlyForeground();
    if (role == Qt::ToolTipRole) return ReadOnlyReason(index);
  }
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  return CellToQString(grid_.Encoding(index.column()), grid_.CellRef(index.column(), index.row()));
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  if (section < 0 || section >= grid_.ColumnCount()) return {};
  return QString::fromStdString(Tr(grid_.Column(section).title));
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  if (index.isValid() && Lock(index) == CellLock::None) flags |= Qt::ItemIsEditable;
  return flags;
}

bool GridModel::IsShownOnly(int column) const {
  return column >= 0 && static_cast<std::size_t>(column) < shownOnly_.size() &&
         shownOnly_[static_cast<std::size_t>(column)];
}

GridModel::CellLock GridModel::Lock(const QModelIndex& index) const {
  if (!editable_) return CellLock::Table;
  if (IsShownOnly(index.column())) return CellLock::Column;
  // The blank last row is never saved: text typed there would be lost,
  // unless the kind takes new records, and typing there makes one.
  if (index.row() == grid_.RowCount() - 1 && !lastRowTakesText_) return CellLock::LastRow;
  return CellLock::None;
}

QString GridModel::ReadOnlyReason(const QModelIndex& index) const {
  if (!index.isValid()) return {};
  switch (Lock(index)) {
    case CellLock::Table:
      return Shown("Эту таблицу можно только просматривать: её нельзя сохранить.");
    case CellLock::Column:
      return Shown("Этот столбец только показывается: при сохранении его значение вычисляется заново.");
    case CellLock::LastRow:
      return Shown("В эту таблицу нельзя добавлять записи: последняя пустая строка не сохраняется.");
    case CellLock::None:
      break;
  }
  return {};
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  auto text = QStringToCell(grid_.Encoding(index.column()), value.toString());
  if (!text) return false;  // the editor lets no such text through
  emit cellEdited(index.column(), index.row(), *text);
  return true;
}

void GridModel::MarksChanged(int firstRow, int lastRow) {
  // Rows outside the table are cut off: -3 to 200 in a table of 100 rows becomes 0 to 99. An empty
  // table gives a last row of -1 and no signal.
  firstRow = std::max(firstRow, 0);
  lastRow = std::min(lastRow, grid_.RowCount() - 1);
  if (firstRow > lastRow || grid_.ColumnCount() == 0) return;
  emit dataChanged(index(firstRow, 0), index(lastRow, grid_.ColumnCount() - 1),
                   {Qt::BackgroundRole, Qt::ToolTipRole});
}

void GridModel::GridAboutToReset() { beginResetModel(); }

void GridModel::GridReset() {
  // The reset ends first, so that receivers of layoutReset already find the new columns in the
  // views.
  endResetModel();
  emit layoutReset();
}

// Qt wants the last row inclusive: 3 rows from row 5 are 5 to 7.
void GridModel::RowsAboutToBeInserted(int first, int count) { beginInsertRows({}, first, first + count - 1); }

void GridModel::RowsInserted(int, int) { endInsertRows(); }

void GridModel::RowsAboutToBeRemoved(int first, int count) { beginRemoveRows({}, first, first + count - 1); }

void GridModel::RowsRemoved(int, int) { endRemoveRows(); }

void GridModel::CellChanged(int column, int row) {
  const QModelIndex cell = index(row, column);
  emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::EditRole});
}

void GridModel::CellsChanged(int firstColumn, int firstRow, int lastColumn, int lastRow) {
  // The notice names columns first, while index() takes the row first.
  emit dataChanged(index(firstRow, firstColumn), index(lastRow, lastColumn), {Qt::DisplayRole, Qt::EditRole});
}

void GridModel::SelectionChanged() { emit gridSelectionChanged(); }

}  // namespace orvanel
