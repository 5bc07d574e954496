#pragma once
// The in-place cell editor: a one-line box over the cell, filled with its
// text, all of it selected. Typing goes up to kMaxTypedCellChars characters
// (a cell that holds more keeps it) and takes only characters that code page
// 1251 has.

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

  // The editor's property that says Enter ended the edit with Shift held.
  static constexpr const char* kEnterUpProperty = "orvanelEnterUp";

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
};

}  // namespace orvanel
