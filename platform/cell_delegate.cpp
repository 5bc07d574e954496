#include "cell_delegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>
#include <QValidator>

#include "qt_cp1251.h"
#include "shown_text.h"
#include "spell_underline.h"
#include "tables/cell_table.h"
#include "ui_font.h"

namespace orvanel {
namespace {

// Shows why the box refused a text, next to it: a key that seems to do
// nothing would leave the user guessing.
void SayWhyRefused(QLineEdit* box, const QString& why) {
  QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), why, box);
}

// Refuses text that the cell's encoding cannot hold (a character code page
// 1251 lacks, in a cp1251 column).
class CellTextValidator final : public QValidator {
 public:
  CellTextValidator(QLineEdit* box, TextEncoding encoding)
      : QValidator(box), box_(box), encoding_(encoding) {}

  State validate(QString& input, int&) const override {
    if (QStringToCell(encoding_, input)) return Acceptable;
    if (encoding_ == TextEncoding::Cp1251)
      SayWhyRefused(box_, Shown("Этого символа нет в кодировке cp1251: таблица не может его хранить."));
    return Invalid;
  }

 private:
  QLineEdit* box_;
  TextEncoding encoding_;
};

// The characters a key puts into a box: the clipboard's for a paste, the
// typed ones for a printable key, none for the others.
qsizetype InsertedChars(const QKeyEvent& key) {
  if (key.matches(QKeySequence::Paste)) return QApplication::clipboard()->text().size();
  if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return 0;
  const QString typed = key.text();
  return !typed.isEmpty() && typed.front().isPrint() ? typed.size() : 0;
}

// Whether inserting text would take box past its limit, which the box
// would answer by dropping characters without a word.
bool PastTheLimit(const QLineEdit& box, qsizetype inserted) {
  return inserted > 0 && box.text().size() - box.selectedText().size() + inserted > box.maxLength();
}

}  // namespace

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                    const QModelIndex& index) const {
  auto* box = new QLineEdit(parent);
  box->setFont(UiFont());
  box->setFrame(true);
  box->setMaxLength(kMaxTypedCellChars);
  box->setValidator(new CellTextValidator(box, EncodingOf(index)));
  // Signals are not const; the count is the delegate's news, not a change of it.
  auto* self = const_cast<CellDelegate*>(this);
  connect(box, &QLineEdit::textChanged, self, [self, column = index.column()](const QString& text) {
    emit self->typing(column, static_cast<int>(text.size()));
  });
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
  // setText says nothing when the text is as it was (an empty cell).
  emit const_cast<CellDelegate*>(this)->typing(index.column(), static_cast<int>(text.size()));
}

bool CellDelegate::eventFilter(QObject* object, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Which way Enter moves once the text is in: Shift+Enter goes up.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
      object->setProperty(kEnterUpProperty, bool(key->modifiers() & Qt::ShiftModifier));
    // Typing or pasting past the limit is refused whole, with a word (the
    // view passes the editor's events through here).
    auto* box = qobject_cast<QLineEdit*>(object);
    if (box && PastTheLimit(*box, InsertedChars(*key))) {
      SayWhyRefused(box, Shown("В ячейке не больше {0} знаков: этот текст не поместится.", box->maxLength()));
      return true;
    }
  }
  return QStyledItemDelegate::eventFilter(object, event);
}

void CellDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
  // The view closed it (Enter, Escape, Tab): it is no longer open.
  if (editor == openEditor_) openEditor_.clear();
  emit const_cast<CellDelegate*>(this)->editingEnded();
  QStyledItemDelegate::destroyEditor(editor, index);
}

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
  QStyledItemDelegate::paint(painter, option, index);
  SpellingCache* spelling = spelling_ ? spelling_(index.column()) : nullptr;
  if (!spelling) return;
  QStyleOptionViewItem shown = option;
  initStyleOption(&shown, index);
  for (const ShownWord& word : MisspeltWordsShown(shown, *spelling)) DrawSpellingLine(*painter, shown, word);
}

std::optional<CellDelegate::Misspelt> CellDelegate::MisspeltAt(const QAbstractItemView& view,
                                                               const QModelIndex& index, QPoint point) const {
  SpellingCache* spelling = spelling_ && index.isValid() ? spelling_(index.column()) : nullptr;
  if (!spelling) return std::nullopt;
  QStyleOptionViewItem shown;
  shown.initFrom(&view);
  shown.widget = &view;
  shown.rect = view.visualRect(index);
  shown.font = view.font();
  shown.fontMetrics = QFontMetrics(shown.font);
  shown.textElideMode = view.textElideMode();
  initStyleOption(&shown, index);
  const std::vector<ShownWord> words = MisspeltWordsShown(shown, *spelling);
  if (words.empty()) return std::nullopt;
  // A click between words takes the nearest one: the menu is for that cell.
  const auto distance = [&](const ShownWord& word) {
    return point.x() < word.left ? word.left - point.x() : std::max(point.x() - word.right, 0);
  };
  const ShownWord* nearest = &words.front();
  for (const ShownWord& word : words)
    if (distance(word) < distance(*nearest)) nearest = &word;
  return Misspelt{shown.text, nearest->span};
}

void CellDelegate::CommitOpenEditor() {
  if (!openEditor_) return;
  QLineEdit* box = openEditor_;
  openEditor_.clear();
  emit commitData(box);
  emit closeEditor(box, QAbstractItemDelegate::NoHint);
}

}  // namespace orvanel
