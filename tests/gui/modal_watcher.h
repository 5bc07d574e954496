#pragma once
// Answers the message boxes a GUI test provokes: each one is recorded and
// closed, so that no test waits on a modal window.

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

namespace orvanel::test {

class ModalWatcher {
 public:
  ModalWatcher() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        texts.push_back(box->text().toStdString());
        titles.push_back(box->windowTitle().toStdString());
        icons.push_back(box->icon());
        if (whenShown) whenShown();
        box->reject();
      }
    });
    timer_.start();
  }
  std::vector<std::string> texts;
  std::vector<std::string> titles;
  std::vector<QMessageBox::Icon> icons;
  // Called while each box is up, to look at the other windows then.
  std::function<void()> whenShown;

 private:
  QTimer timer_;
};

}  // namespace orvanel::test
