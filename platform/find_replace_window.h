#pragma once
// The "Найти и заменить" window: a text, a replacement, letter case, every
// column or the first five, up or down; it goes round the table with a note
// and says "Не найдено" when nothing matches. "Заменить все" is one
// undoable step.

#include <QWidget>

#include "shell/Editor.h"
#include "shell/text_match.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace orvanel {

// What the window needs of the main window.
class FindReplaceHost {
 public:
  virtual ~FindReplaceHost() = default;
  virtual CellPos CurrentCell() const = 0;
  virtual void GoToCell(CellPos cell) = 0;
  virtual void CommitPendingEdit() = 0;
};

class FindReplaceWindow final : public QWidget {
  Q_OBJECT

 public:
  FindReplaceWindow(Grid& grid, Editor& editor, FindReplaceHost& host);

  // Shows the window with the keyboard focus in the text box.
  void Open();
  QLineEdit* findBox() const { return findBox_; }
  QLineEdit* replaceBox() const { return replaceBox_; }
  QCheckBox* matchCase() const { return matchCase_; }
  QCheckBox* allColumns() const { return allColumns_; }
  QRadioButton* upward() const { return up_; }
  QPushButton* findNextButton() const { return findNext_; }
  QPushButton* replaceButton() const { return replace_; }
  QPushButton* replaceAllButton() const { return replaceAll_; }
  QLabel* status() const { return status_; }

 private:
  void FindNext();
  void Replace();
  void ReplaceAll();
  // The matcher of the text box; nothing (and "Не найдено") when the text is
  // empty or holds a character no cell can hold.
  std::optional<TextMatcher> Matcher();
  std::optional<std::string> Replacement();
  std::vector<int> Columns() const;

  Grid& grid_;
  Editor& editor_;
  FindReplaceHost& host_;
  QLineEdit* findBox_;
  QLineEdit* replaceBox_;
  QCheckBox* matchCase_;
  QCheckBox* allColumns_;
  QRadioButton* up_;
  QRadioButton* down_;
  QPushButton* findNext_;
  QPushButton* replace_;
  QPushButton* replaceAll_;
  QLabel* status_;
};

}  // namespace orvanel
