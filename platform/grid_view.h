#pragma once
// The Grid's table view with the keys people bring from spreadsheet
// programs: typing on a cell starts editing it with the typed character,
// Enter starts editing and, once the text is in, moves down (Shift+Enter
// up), Delete and Backspace clear, Tab moves on, Ctrl+Home and Ctrl+End
// take the selection with the cursor, and Shift+Space widens the selected
// cells to their whole rows.

#include <QTableView>

namespace orvanel {

class GridView final : public QTableView {
  Q_OBJECT

 public:
  GridView();

  // Selects every row that holds a selected cell or the current one.
  void SelectWholeRows();

 signals:
  void clearRequested();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event = nullptr) const override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
};

}  // namespace orvanel
