#include "filter_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "shown_text.h"
#include "tables/cell_table.h"
#include "ui_font.h"

namespace orvanel {

FilterBar::FilterBar(QWidget* parent) : QWidget(parent), box_(new QLineEdit(this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 2);
  auto* label = new QLabel(Shown("Фильтр"), this);
  label->setFont(UiFont());
  label->setBuddy(box_);
  box_->setFont(UiFont());
  box_->setMaxLength(kMaxTypedCellChars);
  box_->installEventFilter(this);
  layout->addWidget(label);
  layout->addWidget(box_, 1);
  connect(box_, &QLineEdit::textChanged, this, &FilterBar::textChanged);
  hide();
}

void FilterBar::Activate() {
  // The clear button's icon is looked up in the icon themes: at the first
  // use of the bar, not at every start of the editor.
  box_->setClearButtonEnabled(true);
  show();
  box_->setFocus(Qt::ShortcutFocusReason);
  box_->selectAll();
}

bool FilterBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == box_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    box_->clear();
    hide();
    emit dismissed();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace orvanel
