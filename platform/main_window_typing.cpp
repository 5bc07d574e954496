// The main window's side of typing in a cell: the characters used and the
// field's limit, at the right of the status bar while the editor is open,
// so that a text that will not fit is seen before the save refuses it.

#include <QLabel>
#include <QStatusBar>

#include "cell_delegate.h"
#include "main_window.h"
#include "shown_text.h"
#include "ui_font.h"

namespace orvanel {

void MainWindow::WireTyping() {
  typingCount_->setFont(UiFont());
  typingCount_->hide();
  statusBar()->addPermanentWidget(typingCount_);
  connect(delegate_, &CellDelegate::typing, this, &MainWindow::ShowTypingCount);
  connect(delegate_, &CellDelegate::editingEnded, typingCount_, &QLabel::hide);
}

void MainWindow::ShowTypingCount(int column, int characters) {
  const FileKind* kind = editor_ ? editor_->CurrentKind() : nullptr;
  const std::size_t limit = kind && column >= 0 && column < static_cast<int>(kind->columns.size())
                                ? MaxChars(kind->columns[static_cast<std::size_t>(column)].form)
                                : 0;
  typingCount_->setText(limit == 0 ? Shown("Знаков: {0}", characters)
                                   : Shown("Знаков: {0} из {1}", characters, limit));
  // Past the limit the count turns red: the save would refuse the text.
  const bool over = limit > 0 && static_cast<std::size_t>(characters) > limit;
  typingCount_->setStyleSheet(over ? QStringLiteral("color: #C00000;") : QString());
  typingCount_->show();
}

}  // namespace orvanel
