#pragma once
// Answers the modal windows a GUI test provokes, so that no test waits on
// one. A message box is recorded and answered by the button named first in
// answers (closed when none is named); the kind question is answered with
// the table name named first in answers (declined when none is named).

#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <string>
#include <vector>

#include "platform/kind_dialog.h"

namespace orvanel::test {

class ModalWatcher {
 public:
  ModalWatcher() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) Answer(box);
      if (auto* kinds = qobject_cast<KindDialog*>(modal)) Answer(kinds);
    });
    timer_.start();
  }
  std::vector<std::string> texts;
  std::deque<std::string> answers;
  std::vector<std::string> offeredKinds;  // the names the last kind question listed

 private:
  std::string NextAnswer() {
    if (answers.empty()) return {};
    std::string answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void Answer(QMessageBox* box) {
    texts.push_back(box->text().toStdString());
    const std::string answer = NextAnswer();
    for (QAbstractButton* button : box->buttons())
      if (!answer.empty() && button->text().toStdString() == answer) {
        button->click();
        return;
      }
    box->reject();
  }
  void Answer(KindDialog* dialog) {
    offeredKinds.clear();
    for (int i = 0; i < dialog->list()->count(); ++i)
      offeredKinds.push_back(dialog->list()->item(i)->text().toStdString());
    const auto found = dialog->list()->findItems(QString::fromStdString(NextAnswer()), Qt::MatchExactly);
    if (found.isEmpty()) {
      dialog->reject();
      return;
    }
    dialog->list()->setCurrentItem(found.front());
    dialog->accept();
  }

  QTimer timer_;
};

}  // namespace orvanel::test
