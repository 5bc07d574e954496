#include "grid_view.h"

#include <QKeyEvent>

namespace orvanel {

GridView::GridView() {
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setTabKeyNavigation(true);
}

void GridView::keyPressEvent(QKeyEvent* event) {
  if (state() != QAbstractItemView::EditingState &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (currentIndex().isValid()) edit(currentIndex());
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

}  // namespace orvanel
