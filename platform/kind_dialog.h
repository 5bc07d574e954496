#pragma once
// Asks which kind of table a file with an unknown name is to be read as.

#include <QDialog>
#include <string>
#include <vector>

class QListWidget;

namespace orvanel {

class KindDialog final : public QDialog {
  Q_OBJECT

 public:
  KindDialog(const QString& fileName, const std::vector<std::string>& kindNames, QWidget* parent = nullptr);
  QListWidget* list() const { return list_; }
  // The chosen name; empty when none is chosen.
  std::string ChosenName() const;

 private:
  QListWidget* list_;
};

}  // namespace orvanel
