/*
 * Builds a fixed-size search window whose button and Enter key both raise findClicked; the search
 * itself is left to whoever connects to that signal.
 */
#include "search_window.h"

#include <QLineEdit>
#include <QPushButton>

#include "shown_text.h"
#include "tables/cell_table.h"
#include "ui_font.h"

namespace orvanel {

SearchWindow::SearchWindow()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      searchBox_(new QLineEdit(this)),
      findButton_(new QPushButton(Shown("Найти"), this)) {
  setWindowTitle(Shown("Поиск"));
  setFixedSize(317, 88);
  searchBox_->setGeometry(13, 10, 284, 21);
  searchBox_->setMaxLength(kMaxTypedCellChars);
  searchBox_->setFont(UiFont());
  findButton_->setGeometry(207, 37, 86, 19);
  findButton_->setFont(UiFont());
  // Signal is connected to signal, so no slot is needed; the button's checked argument is dropped.
  connect(findButton_, &QPushButton::clicked, this, &SearchWindow::findClicked);
  connect(searchBox_, &QLineEdit::returnPressed, this, &SearchWindow::findClicked);
}

}  // namespace orvanel
