#pragma once
// Answers the modal windows a GUI test provokes, so that no test waits on
// one. A message box is recorded and answered by the button named first in
// answers (closed when none is named; Enter pressed for kEnter); the kind question is answered with
// the table name named first in answers (declined when none is named), and
// an input dialog with the text named first (cancelled when none is named).

#include <QApplication>
#include <QInputDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/kind_dialog.h"

namespace orvanel::test {

class ModalWatcher {
 public:
  // An answer that presses Enter in a message box, as a hurried user does.
  static constexpr const char* kEnter = "<Enter>";

  ModalWatcher() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) Answer(box);
      if (auto* kinds = qobject_cast<KindDialog*>(modal)) Answer(kinds);
      if (auto* question = qobject_cast<QInputDialog*>(modal)) Answer(question);
    });
    timer_.start();
  }
  std::vector<std::string> texts;
  std::vector<std::string> titles;
  std::vector<QMessageBox::Icon> icons;
  std::vector<std::string> defaults;  // the text of each box's default button ("" for none)
  std::vector<QMessageBox::StandardButton> standardDefaults;  // and which standard one it is
  // Called while each box is up, to look at the other windows then.
  std::function<void()> whenShown;
  std::deque<std::string> answers;
  std::vector<std::string> offeredKinds;    // the names the last kind question listed
  std::vector<std::string> questions;       // the texts of the input dialogs
  std::vector<std::string> questionTitles;  // and their titles
  std::vector<std::string> fittingKinds;    // those of them it marked as fitting the file
  std::string preselectedKind;              // the one it offered first

 private:
  std::string NextAnswer() {
    if (answers.empty()) return {};
    std::string answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void Answer(QMessageBox* box) {
    texts.push_back(box->text().toStdString());
    titles.push_back(box->windowTitle().toStdString());
    icons.push_back(box->icon());
    defaults.push_back(box->defaultButton() ? box->defaultButton()->text().toStdString() : std::string());
    standardDefaults.push_back(box->standardButton(box->defaultButton()));
    if (whenShown) whenShown();
    const std::string answer = NextAnswer();
    if (answer == kEnter) {
      QTest::keyClick(box, Qt::Key_Return);
      return;
    }
    for (QAbstractButton* button : box->buttons())
      if (!answer.empty() && button->text().toStdString() == answer) {
        button->click();
        return;
      }
    box->reject();
  }
  // A text or a choice asked for: the next answer, or cancelled when none.
  void Answer(QInputDialog* dialog) {
    questions.push_back(dialog->labelText().toStdString());
    questionTitles.push_back(dialog->windowTitle().toStdString());
    if (answers.empty()) {
      dialog->reject();
      return;
    }
    dialog->setTextValue(QString::fromStdString(NextAnswer()));
    dialog->accept();
  }
  void Answer(KindDialog* dialog) {
    offeredKinds.clear();
    fittingKinds.clear();
    for (int i = 0; i < dialog->list()->count(); ++i) {
      const QListWidgetItem* item = dialog->list()->item(i);
      offeredKinds.push_back(item->text().toStdString());
      if (!item->icon().isNull()) fittingKinds.push_back(offeredKinds.back());
    }
    preselectedKind = dialog->ChosenName();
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
