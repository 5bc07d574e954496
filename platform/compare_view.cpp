#include "compare_view.h"

#include <QColor>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

#include "cell_look.h"
#include "qt_cp1251.h"
#include "shown_text.h"

namespace orvanel {

QColor AddedRowColour() { return QColor(0xD6, 0xF5, 0xD6); }
QColor ChangedCellColour() { return QColor(0xFF, 0xE6, 0x99); }
QColor RemovedRowColour() { return QColor(0xEE, 0xEE, 0xEE); }
QColor RemovedTextColour() { return QColor(0x90, 0x90, 0x90); }
QColor ReviewMarkColour() { return QColor(0xD0, 0x20, 0x20); }

namespace {

// Paints a cell as usual, then a small triangle in its top right corner
// where the review found fault: a mark that leaves the tints of the
// differences in sight, as spreadsheet programs mark a cell's comment.
class ReviewMarkDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  static constexpr int kMarkSize = 7;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    if (!index.data(kReviewedRole).toBool()) return;
    const QRect cell = option.rect;
    const QPoint corner[] = {cell.topRight() - QPoint(kMarkSize - 1, 0), cell.topRight(),
                             cell.topRight() + QPoint(0, kMarkSize - 1)};
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(Qt::NoPen);
    painter->setBrush(ReviewMarkColour());
    painter->drawPolygon(corner, 3);
    painter->restore();
  }
};

QString JoinedReasons(const std::vector<std::string>& reasons) {
  QStringList shown;
  for (const std::string& reason : reasons) shown.push_back(QString::fromStdString(reason));
  return shown.join(QStringLiteral("; "));
}

}  // namespace

CompareModel::CompareModel(const FileKind& kind, std::unique_ptr<Grid> open, std::unique_ptr<Grid> other,
                           TableComparison comparison, QObject* parent)
    : QAbstractTableModel(parent),
      kind_(kind),
      open_(std::move(open)),
      other_(std::move(other)),
      comparison_(std::move(comparison)),
      review_(ComparisonReview::Of(kind_, *open_, *other_, comparison_)) {}

// A valid parent gets 0 rows, as Qt expects of a flat table whose cells have no children.
int CompareModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(comparison_.Rows().size());
}

int CompareModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(kind_.columns.size());
}

bool CompareModel::IsChangedCell(const ComparedRow& row, int column) const {
  return std::find(row.changedColumns.begin(), row.changedColumns.end(), column) != row.changedColumns.end();
}

QVariant CompareModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const ComparedRow& row = comparison_.Rows()[static_cast<std::size_t>(index.row())];
  const bool removed = row.mark == RowDifference::Removed;
  const Grid& source = removed ? *other_ : *open_;
  switch (role) {
    case Qt::DisplayRole:
      return CellToQString(source.Encoding(index.column()), source.CellRef(index.column(), row.row));
    case Qt::DecorationRole:
      if (index.column() != kind_.colourColumn) return {};
      return ColourSwatch(source.CellRef(index.column(), row.row));
    case Qt::BackgroundRole:
      if (removed) return RemovedRowColour();
      if (row.mark == RowDifference::Added) return AddedRowColour();
      if (IsChangedCell(row, index.column())) return ChangedCellColour();
      return {};
    case Qt::ForegroundRole:
      if (removed) return RemovedTextColour();
      if (kind_.columns[static_cast<std::size_t>(index.column())].ShownOnly()) return ShownOnlyForeground();
      return {};
    case Qt::ToolTipRole: {
      const QString tip = ToolTip(row, index);
      return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    case kReviewedRole:
      return review_.Reasons(index.row(), index.column()) != nullptr;
    default:
      return {};
  }
}

QString CompareModel::ToolTip(const ComparedRow& row, const QModelIndex& index) const {
  QString tip;
  if (row.mark == RowDifference::Removed)
    tip = Shown("Только в другом файле");
  else if (row.mark == RowDifference::Added)
    tip = Shown("Нет в другом файле");
  else if (IsChangedCell(row, index.column()))
    tip = Shown("В другом файле: ") +
          CellToQString(other_->Encoding(index.column()), other_->CellRef(index.column(), row.otherRow));
  if (const std::vector<std::string>* reasons = review_.Reasons(index.row(), index.column())) {
    if (!tip.isEmpty()) tip += QLatin1Char('\n');
    tip += Shown("Перевод: {0}", JoinedReasons(*reasons));
  }
  return tip;
}

QVariant CompareModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) {
    if (section < 0 || section >= columnCount()) return {};
    return QString::fromStdString(Tr(kind_.columns[static_cast<std::size_t>(section)].title));
  }
  if (section < 0 || section >= rowCount()) return {};
  const ComparedRow& row = comparison_.Rows()[static_cast<std::size_t>(section)];
  // Removed rows are no rows of the open table: they carry no number of it.
  return row.mark == RowDifference::Removed ? QVariant(QStringLiteral("—")) : QVariant(row.row + 1);
}

Qt::ItemFlags CompareModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

CompareView::CompareView() {
  setItemDelegate(new ReviewMarkDelegate(this));
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  verticalHeader()->setDefaultSectionSize(18);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

void CompareView::Show(std::unique_ptr<CompareModel> model, const std::string& otherName) {
  otherName_ = otherName;
  // The view must let go of the old model first: the assignment to model_ below destroys it.
  setModel(model.get());
  model_ = std::move(model);
  // The kind's widths, hidden columns hidden, as the plain view lays them out.
  const std::vector<ColumnSpec>& columns = model_->kind().columns;
  for (int column = 0; column < static_cast<int>(columns.size()); ++column) {
    const int width = columns[static_cast<std::size_t>(column)].width;
    // Called for visible columns as well, since a column hidden for an earlier comparison would
    // otherwise stay hidden.
    setColumnHidden(column, width == 0);
    if (width > 0) setColumnWidth(column, width);
  }
}

void CompareView::TakeLayoutOf(const QTableView& table) {
  setFont(table.font());
  horizontalHeader()->setFont(table.horizontalHeader()->font());
  verticalHeader()->setFont(table.verticalHeader()->font());
  verticalHeader()->setDefaultSectionSize(table.verticalHeader()->defaultSectionSize());
  setShowGrid(table.showGrid());
  setWordWrap(table.wordWrap());
  if (!model_) return;
  for (int column = 0; column < model_->columnCount() && column < table.model()->columnCount(); ++column) {
    setColumnHidden(column, table.isColumnHidden(column));
    if (!table.isColumnHidden(column)) setColumnWidth(column, table.columnWidth(column));
  }
}

void CompareView::Clear() {
  // Detached before the reset, so the view does not hold a pointer to a destroyed model.
  setModel(nullptr);
  model_.reset();
}

int CompareView::CurrentShownRow() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.row() : -1;
}

// The search starts from the current row, or from -1 when there is none. The found cell becomes
// current, so repeated calls move on from one difference to the next.
bool CompareView::StepToDifference(bool backwards) {
  if (!model_) return false;
  const int next = model_->comparison().NextDifference(CurrentShownRow(), backwards);
  if (next < 0) return false;
  // Keeps the column the user was in; an invalid current index reports column -1, which max turns
  // into 0.
  const QModelIndex cell = model_->index(next, std::max(currentIndex().column(), 0));
  setCurrentIndex(cell);
  scrollTo(cell, QAbstractItemView::PositionAtCenter);
  return true;
}

QString CompareView::StatusText() const {
  if (!model_) return {};
  const TableComparison& comparison = model_->comparison();
  QString text = Shown("Сравнение с «{0}»: добавлено {1}, удалено {2}, изменено {3}", otherName_,
                       comparison.Added(), comparison.Removed(), comparison.Changed());
  const int shown = CurrentShownRow();
  if (shown >= 0 && comparison.Rows()[static_cast<std::size_t>(shown)].mark != RowDifference::Same) {
    int number = 0;
    for (int row = 0; row <= shown; ++row)
      if (comparison.Rows()[static_cast<std::size_t>(row)].mark != RowDifference::Same) ++number;
    text += Shown(" (различие {0} из {1})", number, comparison.Differences());
  }
  if (comparison.Differences() == 0) text = Shown("Сравнение с «{0}»: различий нет", otherName_);
  if (model_->review().Cells() > 0) text += Shown(", замечаний к переводу: {0}", model_->review().Cells());
  return text;
}

int CompareView::CurrentOpenRow() const {
  const int shown = CurrentShownRow();
  if (!model_ || shown < 0) return -1;
  const ComparedRow& row = model_->comparison().Rows()[static_cast<std::size_t>(shown)];
  return row.mark == RowDifference::Removed ? -1 : row.row;
}

}  // namespace orvanel
