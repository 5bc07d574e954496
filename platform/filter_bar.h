#pragma once
// The filter box above the Grid: "Фильтр" and a text box. It is shown by
// the "Фильтр" command; Escape clears it and hides it again.

#include <QWidget>

class QLineEdit;

namespace orvanel {

class FilterBar final : public QWidget {
  Q_OBJECT

 public:
  explicit FilterBar(QWidget* parent = nullptr);
  QLineEdit* box() const { return box_; }
  // Shows the bar and puts the keyboard focus in its box, text selected.
  void Activate();

 signals:
  void textChanged(const QString& text);
  // Escape: the box was cleared and the bar hidden.
  void dismissed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* box_;
};

}  // namespace orvanel
