#pragma once
// The in-place cell editor: a one-line box over the cell, filled with its
// text, all of it selected. It takes at most kMaxTypedCellChars characters and only
// characters that code page 1251 has.

#include <QPointer>
#include <QStyledItemDelegate>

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

  bool IsEditing() const { return !openEditor_.isNull(); }
  // Writes the open editor's text into its cell and closes it.
  void CommitOpenEditor();

 private:
  mutable QPointer<QLineEdit> openEditor_;
};

}  // namespace orvanel
