#pragma once
// The Grid's table view with the keys people bring from spreadsheet
// programs: typing on a cell starts editing it with the typed character,
// Enter starts editing and, once the text is in, moves down (Shift+Enter
// up), Delete and Backspace clear, Tab moves on, Ctrl+Home and Ctrl+End
// take the selection with the cursor, and Shift+Space widens the selected
// cells to their whole rows. Keys act on the cell they are typed into: a
// cell that takes no typing says so (typingRefused), and the cursor never
// jumps to a row that begins with the typed text.

#include <QTableView>

namespace orvanel {

class GridView final : public QTableView {
  Q_OBJECT

 public:
  GridView();

  // Selects every row that holds a selected cell or the current one.
  void SelectWholeRows();
  // Typing into a cell: none of Qt's search by the typed text, which moves
  // the cursor to another record where the next keys would edit it.
  void keyboardSearch(const QString& typed) override;

 signals:
  void clearRequested();
  // Text was typed, or Enter or F2 pressed, on a cell that takes no typing.
  void typingRefused(const QModelIndex& cell);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event = nullptr) const override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
};

}  // namespace orvanel
