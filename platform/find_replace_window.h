#pragma once
// The "Найти и заменить" window: a text, a replacement, letter case, every
// column or the first five, up or down; it goes round the table with a note
// and says "Не найдено" when nothing matches. "Заменить все" is one
// undoable step; "Найти все" selects every match. Escape closes it.

#include <QWidget>

#include "shell/Editor.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace orvanel {

class FindReplaceWindow final : public QWidget {
  Q_OBJECT

 public:
  explicit FindReplaceWindow(Editor& editor);

  // Shows the window with the keyboard focus in the text box.
  void Open();
  QLineEdit* findBox() const { return findBox_; }
  QLineEdit* replaceBox() const { return replaceBox_; }
  QCheckBox* matchCase() const { return matchCase_; }
  QCheckBox* allColumns() const { return allColumns_; }
  QRadioButton* upward() const { return up_; }
  QPushButton* findNextButton() const { return findNext_; }
  QPushButton* findAllButton() const { return findAll_; }
  QPushButton* replaceButton() const { return replace_; }
  QPushButton* replaceAllButton() const { return replaceAll_; }
  QLabel* status() const { return status_; }

 signals:
  // A search or a replace has worked on the table.
  void actedOnTable();
  // The window was closed (Escape, the close box).
  void closed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // What the boxes and options ask for.
  FindRequest Request() const;
  // Shows the note of a command that worked on the table.
  void Show(const std::string& note);

  Editor& editor_;
  QLineEdit* findBox_;
  QLineEdit* replaceBox_;
  QCheckBox* matchCase_;
  QCheckBox* allColumns_;
  QRadioButton* up_;
  QRadioButton* down_;
  QPushButton* findNext_;
  QPushButton* findAll_;
  QPushButton* replace_;
  QPushButton* replaceAll_;
  QLabel* status_;
};

}  // namespace orvanel
