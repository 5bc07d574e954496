#include "cell_delegate.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>
#include <QValidator>

#include "qt_cp1251.h"
#include "shown_text.h"
#include "tables/cell_table.h"
#include "ui_font.h"

namespace orvanel {
namespace {

// Refuses text that the cell's encoding cannot hold (a character code page
// 1251 lacks, in a cp1251 column), and says why next to the box.
class CellTextValidator final : public QValidator {
 public:
  CellTextValidator(QLineEdit* box, TextEncoding encoding)
      : QValidator(box), box_(box), encoding_(encoding) {}

  State validate(QString& input, int&) const override {
    if (QStringToCell(encoding_, input)) return Acceptable;
    if (encoding_ == TextEncoding::Cp1251)
      QToolTip::showText(box_->mapToGlobal(QPoint(0, box_->height())),
                         Shown("Этого символа нет в кодировке cp1251: таблица не может его хранить."), box_);
    return Invalid;
  }

 private:
  QLineEdit* box_;
  TextEncoding encoding_;
};

}  // namespace

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                    const QModelIndex& index) const {
  auto* box = new QLineEdit(parent);
  box->setFont(UiFont());
  box->setFrame(true);
  box->setMaxLength(kMaxTypedCellChars);
  box->setValidator(new CellTextValidator(box, EncodingOf(index)));
  openEditor_ = box;
  return box;
}

void CellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* box = static_cast<QLineEdit*>(editor);
  const QString text = index.data(Qt::EditRole).toString();
  // The limit holds typing back, never what the cell already has: a longer
  // text opened and left as it is stays whole.
  box->setMaxLength(std::max(kMaxTypedCellChars, static_cast<int>(text.size())));
  box->setText(text);
  box->selectAll();
}

bool CellDelegate::eventFilter(QObject* object, QEvent* event) {
  // Which way Enter moves once the text is in: Shift+Enter goes up.
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
      object->setProperty(kEnterUpProperty, bool(key->modifiers() & Qt::ShiftModifier));
  }
  return QStyledItemDelegate::eventFilter(object, event);
}

void CellDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
  // The view closed it (Enter, Escape, Tab): it is no longer open.
  if (editor == openEditor_) openEditor_.clear();
  QStyledItemDelegate::destroyEditor(editor, index);
}

void CellDelegate::CommitOpenEditor() {
  if (!openEditor_) return;
  QLineEdit* box = openEditor_;
  openEditor_.clear();
  emit commitData(box);
  emit closeEditor(box, QAbstractItemDelegate::NoHint);
}

}  // namespace orvanel
