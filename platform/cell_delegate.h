#pragma once
// The in-place cell editor: a one-line box over the cell, filled with its
// text, all of it selected. Typing goes up to kMaxTypedCellChars characters
// (a cell that holds more keeps it) and takes only characters that code page
// 1251 has.

#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>
#include <optional>

#include "shell/spell_checker.h"

class QAbstractItemView;
class QLineEdit;

namespace orvanel {

class CellDelegate final : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

  // The editor's property that says Enter ended the edit with Shift held.
  static constexpr const char* kEnterUpProperty = "orvanelEnterUp";

  // The spelling a column's cells are checked by, null for none: the
  // misspelt words of those cells are underlined.
  using SpellingOf = std::function<SpellingCache*(int column)>;
  void SetSpelling(SpellingOf spelling) { spelling_ = std::move(spelling); }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // A misspelt word of a cell's text, as shown.
  struct Misspelt {
    QString text;  // the cell's whole text
    WordSpan word;
  };
  // The misspelt word at point in view's viewport (the one nearest to it in
  // that cell), or nothing.
  std::optional<Misspelt> MisspeltAt(const QAbstractItemView& view, const QModelIndex& index,
                                     QPoint point) const;

  bool IsEditing() const { return !openEditor_.isNull(); }
  // Writes the open editor's text into its cell and closes it.
  void CommitOpenEditor();

 signals:
  // The open editor of a cell in column holds characters characters (UTF-16
  // code units, as the fields' limits count them): on opening and each change.
  void typing(int column, int characters);
  // The open editor closed.
  void editingEnded();

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  mutable QPointer<QLineEdit> openEditor_;
  SpellingOf spelling_;
};

}  // namespace orvanel
