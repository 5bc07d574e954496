#pragma once
// The Grid's table view with the keys people bring from spreadsheet
// programs: typing on a cell starts editing it with the typed character,
// Enter starts editing, Delete and Backspace clear, Tab moves on.

#include <QTableView>

namespace orvanel {

class GridView final : public QTableView {
  Q_OBJECT

 public:
  GridView();

 signals:
  void clearRequested();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace orvanel
