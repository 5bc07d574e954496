#pragma once
// Asks which kind of table a file with an unknown name is to be read as.
// The kinds whose reading fits the file are marked, and a choice of one
// that does not fit is warned of.

#include <QDialog>
#include <string>
#include <vector>

class QLabel;
class QListWidget;

namespace orvanel {

class KindDialog final : public QDialog {
  Q_OBJECT

 public:
  // fits marks the kinds of kindNames that fit (none when empty);
  // preselected is the row chosen at first.
  KindDialog(const QString& fileName, const std::vector<std::string>& kindNames, QWidget* parent = nullptr,
             const std::vector<bool>& fits = {}, int preselected = 0);
  QListWidget* list() const { return list_; }
  // The warning under the list; hidden while the chosen kind fits.
  QLabel* warning() const { return warning_; }
  // The chosen name; empty when none is chosen.
  std::string ChosenName() const;

 private:
  QListWidget* list_;
  QLabel* warning_;
};

}  // namespace orvanel
