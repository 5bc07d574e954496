#include "find_replace_window.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shown_text.h"
#include "ui_font.h"

namespace orvanel {

FindReplaceWindow::FindReplaceWindow(Editor& editor)
    : QWidget(nullptr, Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowTitleHint),
      editor_(editor),
      findBox_(new QLineEdit(this)),
      replaceBox_(new QLineEdit(this)),
      matchCase_(new QCheckBox(Shown("Учитывать регистр"), this)),
      allColumns_(new QCheckBox(Shown("Все столбцы"), this)),
      up_(new QRadioButton(Shown("Вверх"), this)),
      down_(new QRadioButton(Shown("Вниз"), this)),
      findNext_(new QPushButton(Shown("Найти далее"), this)),
      findAll_(new QPushButton(Shown("Найти все"), this)),
      replace_(new QPushButton(Shown("Заменить"), this)),
      replaceAll_(new QPushButton(Shown("Заменить все"), this)),
      status_(new QLabel(this)) {
  setWindowTitle(Shown("Найти и заменить"));
  setFont(UiFont());
  for (QLineEdit* box : {findBox_, replaceBox_}) box->setMaxLength(kMaxTypedCellChars);
  down_->setChecked(true);

  auto* fields = new QFormLayout;
  fields->addRow(Shown("Найти:"), findBox_);
  fields->addRow(Shown("Заменить на:"), replaceBox_);
  auto* options = new QHBoxLayout;
  for (QWidget* option : std::initializer_list<QWidget*>{matchCase_, allColumns_, up_, down_})
    options->addWidget(option);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(status_, 1);
  for (QPushButton* button : {findNext_, findAll_, replace_, replaceAll_}) buttons->addWidget(button);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(options);
  layout->addLayout(buttons);
  findNext_->setDefault(true);

  connect(findNext_, &QPushButton::clicked, this, [this] { Show(editor_.FindCellCommand(Request())); });
  connect(findAll_, &QPushButton::clicked, this, [this] { Show(editor_.FindAllCommand(Request())); });
  connect(findBox_, &QLineEdit::returnPressed, this, [this] { Show(editor_.FindCellCommand(Request())); });
  connect(replace_, &QPushButton::clicked, this,
          [this] { Show(editor_.ReplaceCommand(Request(), replaceBox_->text().toStdString())); });
  connect(replaceAll_, &QPushButton::clicked, this,
          [this] { Show(editor_.ReplaceAllCommand(Request(), replaceBox_->text().toStdString())); });
}

void FindReplaceWindow::Open() {
  show();
  // show() does nothing for a window already open behind others; raising and activating bring it
  // forward.
  raise();
  activateWindow();
  findBox_->setFocus(Qt::OtherFocusReason);
  findBox_->selectAll();
}

FindRequest FindReplaceWindow::Request() const {
  return {findBox_->text().toStdString(), matchCase_->isChecked(), allColumns_->isChecked(),
          up_->isChecked()};
}

void FindReplaceWindow::Show(const std::string& note) {
  status_->setText(QString::fromStdString(note));
  emit actedOnTable();
}

void FindReplaceWindow::keyPressEvent(QKeyEvent* event) {
  // The boxes and buttons leave Escape to the window.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void FindReplaceWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (!event->spontaneous()) emit closed();  // not when the window is minimised
}

}  // namespace orvanel
