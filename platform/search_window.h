#pragma once
// The small "Поиск" window: a text box and the "Найти" button. It has no
// close button; it is shown by the menu and hidden after each search.

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace orvanel {

class SearchWindow final : public QWidget {
  Q_OBJECT

 public:
  SearchWindow();
  QLineEdit* searchBox() const { return searchBox_; }
  QPushButton* findButton() const { return findButton_; }

 signals:
  void findClicked();

 private:
  QLineEdit* searchBox_;
  QPushButton* findButton_;
};

}  // namespace orvanel
