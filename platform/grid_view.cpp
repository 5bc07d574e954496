#include "grid_view.h"

#include <QKeyEvent>

#include "cell_delegate.h"

namespace orvanel {

GridView::GridView() {
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setTabKeyNavigation(true);
}

void GridView::keyPressEvent(QKeyEvent* event) {
  if (state() != QAbstractItemView::EditingState && event->key() == Qt::Key_Space &&
      event->modifiers() == Qt::ShiftModifier) {
    SelectWholeRows();
    event->accept();
    return;
  }
  if (state() != QAbstractItemView::EditingState &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_F2:
        if (currentIndex().isValid() && !edit(currentIndex(), EditKeyPressed, event))
          emit typingRefused(currentIndex());
        event->accept();
        return;
      case Qt::Key_Delete:
      case Qt::Key_Backspace:
        emit clearRequested();
        event->accept();
        return;
      default:
        break;
    }
  }
  QTableView::keyPressEvent(event);
}

void GridView::keyboardSearch(const QString& typed) {
  // Qt calls this for a printable key that could not start an edit.
  if (!typed.isEmpty() && currentIndex().isValid()) emit typingRefused(currentIndex());
}

void GridView::SelectWholeRows() {
  QItemSelection rows;
  // The cells are gathered first and widened in one call, so listeners hear of one selection
  // change, not one per cell.
  for (const QModelIndex& index : selectionModel()->selectedIndexes()) rows.select(index, index);
  if (currentIndex().isValid()) rows.select(currentIndex(), currentIndex());
  selectionModel()->select(rows, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

QItemSelectionModel::SelectionFlags GridView::selectionCommand(const QModelIndex& index,
                                                               const QEvent* event) const {
  // Qt leaves the selection behind when Ctrl moves the cursor (Ctrl+Home,
  // Ctrl+End); the selection follows it as without Ctrl.
  if (event && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    const bool moves = key->key() == Qt::Key_Home || key->key() == Qt::Key_End || key->key() == Qt::Key_Up ||
                       key->key() == Qt::Key_Down || key->key() == Qt::Key_Left ||
                       key->key() == Qt::Key_Right;
    if (moves && (key->modifiers() & Qt::ControlModifier)) {
      // Only Ctrl is removed from the copy; Shift stays, so Ctrl+Shift+End still extends the
      // selection.
      const QKeyEvent plain(key->type(), key->key(), key->modifiers() & ~Qt::ControlModifier);
      return QTableView::selectionCommand(index, &plain);
    }
  }
  return QTableView::selectionCommand(index, event);
}

void GridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // Read before the base call, which gives the editor up for destruction. Without an editor the
  // move is downward.
  const bool up = editor && editor->property(CellDelegate::kEnterUpProperty).toBool();
  QTableView::closeEditor(editor, hint);
  // Enter in the editor ends the edit with SubmitModelCache: the cursor
  // goes on to the row below (above with Shift), as in spreadsheets.
  if (hint != QAbstractItemDelegate::SubmitModelCache || !currentIndex().isValid()) return;
  // Past either end the sibling is invalid and the cursor stays: Shift+Enter on row 0 would lead
  // to row -1.
  const QModelIndex next = currentIndex().siblingAtRow(currentIndex().row() + (up ? -1 : 1));
  if (next.isValid()) {
    setCurrentIndex(next);
    // With Shift still held, setCurrentIndex could stretch the selection; this leaves the new cell
    // as the only one selected.
    selectionModel()->select(next, QItemSelectionModel::ClearAndSelect);
  }
}

}  // namespace orvanel
