#include "progress_window.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

#include "ui_font.h"

namespace orvanel {
namespace {
constexpr int kRefreshMs = 40;  // about 25 repaints a second
}

ProgressWindow::ProgressWindow(QWidget* mainWindow)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      mainWindow_(mainWindow),
      bar_(new QProgressBar(this)),
      label_(new QLabel(QStringLiteral("Работаю..."), this)) {
  setWindowTitle(QStringLiteral("Работаю..."));
  setFixedSize(348, 52);
  setStyleSheet(QStringLiteral("ProgressWindow { border: 1px solid palette(shadow); }"));
  setAttribute(Qt::WA_StyledBackground);
  bar_->setGeometry(12, 23, 320, 16);
  bar_->setTextVisible(false);
  label_->setGeometry(12, 6, 410, 17);  // wider than the window, clipped by it
  label_->setFont(UiFont());
  // Centred on the main window's rectangle at start-up, never moved after.
  const QRect frame = mainWindow->frameGeometry();
  move(static_cast<int>(frame.x() + frame.width() / 2.0 - 174),
       static_cast<int>(frame.y() + frame.height() / 2.0 - 26));
}

void ProgressWindow::BeginProgress(int low, int high) {
  bar_->setRange(low, std::max(low, high));
  show();
  raise();
  mainWindow_->setEnabled(false);
  sinceRefresh_.start();
  Refresh();
}

void ProgressWindow::StepProgress(int position) {
  pendingPosition_ = position;
  if (sinceRefresh_.isValid() && sinceRefresh_.elapsed() < kRefreshMs) return;
  sinceRefresh_.restart();
  Refresh();
}

void ProgressWindow::SetProgressText(const std::string& utf8Text) {
  label_->setText(QString::fromStdString(utf8Text));
}

void ProgressWindow::EndProgress() {
  bar_->setValue(std::clamp(pendingPosition_, bar_->minimum(), bar_->maximum()));
  hide();
  mainWindow_->setEnabled(true);
  mainWindow_->activateWindow();
  mainWindow_->setFocus();
}

void ProgressWindow::Refresh() {
  bar_->setValue(std::clamp(pendingPosition_, bar_->minimum(), bar_->maximum()));
  // Paint this window and let others repaint, but take no user input while
  // the work runs.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace orvanel
