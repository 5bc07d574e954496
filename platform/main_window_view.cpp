// The main window's side of what the view shows: the current and selected
// cells and the shown rows in Grid terms, the selection kept in step with
// the Grid, sorting by a header click, column widths, the status bar, the
// context menu, the small questions, and files dropped on the window.
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <cmath>
#include <set>
#include <tuple>
#include <utility>

#include "cell_delegate.h"
#include "compare_view.h"
#include "filter_bar.h"
#include "grid_filter_model.h"
#include "grid_model.h"
#include "main_window.h"
#include "settings.h"
#include "shown_text.h"
#include "ui_font.h"

namespace orvanel {
namespace {

constexpr int kNoteMs = 5000;

// The widths of the table layouts are meant for a font whose digits are
// about 6 pixels wide, in cells with next to no margins; a wider UI font
// gets them widened alike, and the cells' margins added, so that
// eight-digit colours and ids still show whole.
int ScaledWidth(int width, int margins) {
  constexpr double kLayoutDigitWidth = 6.0;
  const double digit = QFontMetricsF(UiFont()).horizontalAdvance(QStringLiteral("0123456789ABCDEF")) / 16.0;
  return static_cast<int>(std::lround(width * std::max(1.0, digit / kLayoutDigitWidth))) + margins;
}

// Centres window on the main window's frame.
void CentreOn(QWidget* window, const QWidget* main) {
  window->adjustSize();
  const QRect frame = main->frameGeometry();
  window->move(frame.center() - QPoint(window->width() / 2, window->height() / 2));
}

}  // namespace

QModelIndex MainWindow::ViewIndex(int column, int row) const {
  return filter_->mapFromSource(model_->index(row, column));
}

void MainWindow::FocusCell(int column, int row) {
  const QModelIndex cell = ViewIndex(column, row);
  if (!cell.isValid()) return;
  view_->setCurrentIndex(cell);
  view_->selectionModel()->select(cell, QItemSelectionModel::ClearAndSelect);
  view_->scrollTo(cell);
}

void MainWindow::RevealCell(int column, int row) {
  if (!ViewIndex(column, row).isValid() && filter_->IsFiltering() && model_->index(row, column).isValid())
    filterBar_->box()->clear();  // the cell is filtered out: show every row again so it can be seen
  FocusCell(column, row);
}

void MainWindow::SelectCells(const std::vector<CellPos>& cells) {
  // Neighbouring cells of a row go as one range: a selection of a range per
  // cell would cost the view a pass over all of them on every paint.
  QItemSelection selection;
  QModelIndex first, last;
  for (const CellPos& cell : cells) {
    const QModelIndex index = ViewIndex(cell.column, cell.row);
    if (!index.isValid()) continue;
    if (last.isValid() && index.row() == last.row() && index.column() == last.column() + 1) {
      last = index;
      continue;
    }
    if (first.isValid()) selection.select(first, last);
    first = last = index;
  }
  if (!first.isValid()) return;
  selection.select(first, last);
  const QModelIndex current = ViewIndex(cells.front().column, cells.front().row);
  view_->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
  view_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  view_->scrollTo(current);
}

void MainWindow::StartEditing(int column, int row) {
  FocusCell(column, row);
  const QModelIndex cell = ViewIndex(column, row);
  if (cell.isValid()) view_->edit(cell);
}

CellPos MainWindow::CurrentCell() const {
  const QModelIndex current = filter_->mapToSource(view_->currentIndex());
  return current.isValid() ? CellPos{current.column(), current.row()} : CellPos{};
}

std::vector<CellPos> MainWindow::SelectedCells() const {
  std::vector<CellPos> cells;
  for (const QModelIndex& index : view_->selectionModel()->selectedIndexes()) {
    const QModelIndex source = filter_->mapToSource(index);
    if (source.isValid() && !view_->isColumnHidden(index.column()))
      cells.push_back({source.column(), source.row()});
  }
  return cells;
}

std::optional<std::vector<int>> MainWindow::ShownRows() const {
  if (!filter_->IsFiltering() && sortColumn_ < 0) return std::nullopt;
  std::vector<int> rows;
  rows.reserve(static_cast<std::size_t>(filter_->rowCount()));
  for (int v = 0; v < filter_->rowCount(); ++v) rows.push_back(filter_->SourceRow(v));
  return rows;
}

std::string MainWindow::ClipboardText() { return QApplication::clipboard()->text().toStdString(); }

void MainWindow::SetClipboardText(const std::string& utf8) {
  QApplication::clipboard()->setText(QString::fromStdString(utf8));
}

void MainWindow::ShowFindReplace() {
  if (!findReplace_->isVisible()) CentreOn(findReplace_.get(), this);
  findReplace_->Open();
}

void MainWindow::ShowFilter() { filterBar_->Activate(); }

std::optional<std::string> MainWindow::AskText(const std::string& title, const std::string& question) {
  bool ok = false;
  const QString text = QInputDialog::getText(this, QString::fromStdString(title),
                                             QString::fromStdString(question), QLineEdit::Normal, {}, &ok);
  if (!ok) return std::nullopt;
  return text.trimmed().toStdString();
}

std::optional<std::string> MainWindow::ChooseNewKind(const std::vector<std::string>& kindNames) {
  QStringList names;
  for (const std::string& name : kindNames) names << QString::fromStdString(name);
  bool ok = false;
  const QString chosen =
      QInputDialog::getItem(this, Shown("Создать"), Shown("Какая таблица нужна?"), names, 0, false, &ok);
  if (!ok || chosen.isEmpty()) return std::nullopt;
  return chosen.toStdString();
}

void MainWindow::ShowNote(const std::string& utf8) {
  // A long path loses its middle, not its file name.
  constexpr int kGripAndMargins = 24;
  const int room = std::max(statusBar()->width() - kGripAndMargins, 0);
  statusBar()->showMessage(
      statusBar()->fontMetrics().elidedText(QString::fromStdString(utf8), Qt::ElideMiddle, room), kNoteMs);
}

void MainWindow::SayWhyReadOnly(const QModelIndex& viewCell) {
  const QString reason = model_->ReadOnlyReason(filter_->mapToSource(viewCell));
  if (!reason.isEmpty()) ShowNote(reason.toStdString());
}

void MainWindow::CellMarksChanged(int firstRow, int lastRow) {
  model_->MarksChanged(firstRow, lastRow);
  UpdateStatus();
}

void MainWindow::ShowContextMenu(const QPoint& at) {
  QMenu menu(this);
  AddSpellingSuggestions(menu, at);
  for (int id : {kCutCommand, kCopyCommand, kPasteCommand, kClearCommand, kInsertRowCommand,
                 kDeleteRowsCommand, kColourSelectionCommand})
    menu.addAction(action(id));
  menu.exec(view_->viewport()->mapToGlobal(at));
}

namespace {

// Whether style draws the header arrow of ascending order pointing up, as
// spreadsheet programs do. Qt's own styles differ: Fusion points down, the
// Windows styles up; the arrow is drawn once and looked at.
bool AscendingArrowPointsUp(const QStyle& style, const QWidget& header) {
  constexpr int kSide = 16;
  QImage image(kSide, kSide, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QStyleOptionHeader option;
  option.initFrom(&header);
  option.rect = QRect(0, 0, kSide, kSide);
  option.sortIndicator = QStyleOptionHeader::SortDown;  // what the header gives for ascending order
  {
    QPainter painter(&image);
    style.drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &option, &painter, &header);
  }
  int widestRow = -1, widest = 0, narrowestRow = -1, narrowest = kSide + 1;
  for (int y = 0; y < kSide; ++y) {
    int width = 0;
    for (int x = 0; x < kSide; ++x) width += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    if (width == 0) continue;
    if (width > widest) std::tie(widest, widestRow) = std::make_pair(width, y);
    if (width < narrowest) std::tie(narrowest, narrowestRow) = std::make_pair(width, y);
  }
  return widestRow > narrowestRow;
}

}  // namespace

void MainWindow::SortByHeader(int column) {
  // Ascending, descending, then the file's own order again.
  CommitPendingEdit();
  if (column != sortColumn_) {
    sortColumn_ = column;
    sortOrder_ = Qt::AscendingOrder;
  } else if (sortOrder_ == Qt::AscendingOrder) {
    sortOrder_ = Qt::DescendingOrder;
  } else {
    sortColumn_ = -1;
  }
  QHeaderView* header = view_->horizontalHeader();
  header->setSortIndicatorShown(sortColumn_ >= 0);
  // Spreadsheets draw an up arrow for ascending order (the smallest value at
  // the top, under the point), as users expect, whichever way the style
  // draws Qt's.
  if (sortColumn_ >= 0) {
    const bool flip = !AscendingArrowPointsUp(*header->style(), *header);
    const Qt::SortOrder reversed =
        sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    header->setSortIndicator(sortColumn_, flip ? reversed : sortOrder_);
  }
  // A sort of a few million rows takes a second: the cursor says so.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  filter_->sort(sortColumn_, sortOrder_);
  QApplication::restoreOverrideCursor();
  // The header's press selected the column; the user's cell comes back.
  const QModelIndex cell = filter_->mapFromSource(cellBeforeHeaderClick_);
  view_->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
  if (cell.isValid()) view_->scrollTo(cell);
  UpdateStatus();
}

void MainWindow::TableLaidOut() {
  sortColumn_ = -1;
  view_->horizontalHeader()->setSortIndicatorShown(false);
  if (filter_->sortColumn() != -1) filter_->sort(-1);  // a sort to undo costs a pass over the rows
  filter_->SetFilterText(filterBar_->box()->text());
  const FileKind* kind = editor_ ? editor_->CurrentKind() : nullptr;
  model_->SetEditable(editor_ && editor_->IsEditable(), kind && kind->canAddRow);
  std::vector<bool> shownOnly;
  if (kind)
    for (const ColumnSpec& column : kind->columns) shownOnly.push_back(column.ShownOnly());
  model_->SetShownOnlyColumns(std::move(shownOnly));
  std::vector<CellForm> forms;
  if (kind)
    for (const ColumnSpec& column : kind->columns) forms.push_back(column.form);
  filter_->SetColumnForms(std::move(forms));
  model_->SetColourColumn(kind ? kind->colourColumn : -1);
  ApplyColumnWidths();
  ShowFirstCell();
  UpdateStatus();
}

void MainWindow::ApplyColumnWidths() {
  applyingWidths_ = true;
  const int margins = 2 * (view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1);
  const QString kind = editor_ && editor_->CurrentKind()
                           ? QString::fromStdString(editor_->CurrentKind()->fileName)
                           : QString();
  for (int c = 0; c < grid_.ColumnCount(); ++c) {
    const int width = grid_.Column(c).width;
    view_->setColumnHidden(c, width == 0);
    // At least as wide as the column's title needs.
    const int shown = std::max(ScaledWidth(width, margins), view_->horizontalHeader()->sectionSizeHint(c));
    if (width > 0) view_->setColumnWidth(c, settings::ColumnWidth(kind, c).value_or(shown));
  }
  applyingWidths_ = false;
}

void MainWindow::RememberColumnWidth(int column, int width) {
  // Widths the user sets (by dragging or by a double click on the edge).
  if (applyingWidths_ || width <= 0 || !editor_ || !editor_->CurrentKind()) return;
  settings::SetColumnWidth(QString::fromStdString(editor_->CurrentKind()->fileName), column, width);
}

void MainWindow::ShowFirstCell() {
  // After an Open the keys work at once on a visible current cell; the
  // Grid's focus stays unset, so the first search still starts at row 0.
  const QModelIndex first = view_->model()->index(0, 0);
  syncingSelection_ = true;
  view_->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
  syncingSelection_ = false;
  view_->setFocus(Qt::OtherFocusReason);
}

void MainWindow::PushSelectionToView() {
  syncingSelection_ = true;
  QItemSelection selection;
  for (int r = 0; r < grid_.RowCount(); ++r)
    if (grid_.IsSelected(r)) {
      const QModelIndex first = ViewIndex(0, r);
      if (first.isValid()) selection.select(first, ViewIndex(std::max(grid_.ColumnCount() - 1, 0), r));
    }
  view_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  if (grid_.FocusedRow() >= 0)
    view_->selectionModel()->setCurrentIndex(ViewIndex(0, grid_.FocusedRow()), QItemSelectionModel::NoUpdate);
  syncingSelection_ = false;
  UpdateStatus();
}

void MainWindow::PullSelectionFromView() {
  UpdateStatus();
  if (syncingSelection_) return;
  std::set<int> rows;
  for (const QItemSelectionRange& range : view_->selectionModel()->selection())
    for (int v = range.top(); v <= range.bottom(); ++v) rows.insert(filter_->SourceRow(v));
  grid_.SetSelection(std::vector<int>(rows.begin(), rows.end()),
                     filter_->mapToSource(view_->selectionModel()->currentIndex()).row());
}

void MainWindow::UpdateStatus() {
  // A comparison on screen counts its differences instead.
  if (compareView_->Comparing()) {
    statusText_->setText(compareView_->StatusText());
    return;
  }
  if (!editor_ || !editor_->CurrentKind()) {
    statusText_->clear();
    return;
  }
  const int records = std::max(grid_.RowCount() - 1, 0);
  QString text = Shown("Строк: {0}", records);
  if (filter_->IsFiltering()) text += Shown("   показано: {0}", std::max(filter_->rowCount() - 1, 0));
  const CellPos current = CurrentCell();
  if (current.row >= 0) {
    const QString title = QString::fromStdString(Tr(grid_.Column(current.column).title));
    text += Shown("   строка {0}, столбец {1}", current.row + 1,
                  title.isEmpty() ? QString::number(current.column + 1) : Shown("«{0}»", title));
  }
  const std::string problem =
      current.row >= 0 ? editor_->CellProblem(current.column, current.row) : std::string();
  if (!problem.empty()) text += Shown("   не сохранится: {0}", problem);
  // Counted by ranges: a whole table selected holds a million indexes.
  qsizetype selected = 0;
  for (const QItemSelectionRange& range : view_->selectionModel()->selection())
    selected += static_cast<qsizetype>(range.width()) * range.height();
  if (selected > 1) text += Shown("   выделено ячеек: {0}", selected);
  if (sortColumn_ >= 0)
    text += sortOrder_ == Qt::AscendingOrder ? Shown("   сортировка по возрастанию")
                                             : Shown("   сортировка по убыванию");
  statusText_->setText(text);
}

int MainWindow::TopRow() const { return std::max(filter_->SourceRow(std::max(view_->rowAt(0), 0)), 0); }

void MainWindow::ScrollRowToTop(int row) {
  const QModelIndex cell = ViewIndex(0, row);
  if (cell.isValid()) view_->scrollTo(cell, QAbstractItemView::PositionAtTop);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls() && event->mimeData()->urls().front().isLocalFile())
    event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty() || !urls.front().isLocalFile()) return;
  event->acceptProposedAction();
  const std::string path = urls.front().toLocalFile().toStdString();
  // Opened after the drop has ended, so that its questions and messages do
  // not run inside the drag.
  QMetaObject::invokeMethod(
      this, [this, path] { editor_->OpenFile(path); }, Qt::QueuedConnection);
}

}  // namespace orvanel
