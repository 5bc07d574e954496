#include "progress_window.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>

#include "shown_text.h"
#include "ui_font.h"

namespace orvanel {
namespace {
constexpr int kRefreshMs = 40;  // about 25 repaints a second
}

ProgressWindow::ProgressWindow(QWidget* mainWindow)
    : QWidget(nullptr,
              Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      mainWindow_(mainWindow),
      bar_(new QProgressBar(this)),
      label_(new QLabel(Shown("Работаю..."), this)) {
  setWindowTitle(Shown("Работаю..."));
  // It takes no keys: the keyboard stays with the window the work came from.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFixedSize(348, 52);
  bar_->setGeometry(12, 23, 320, 16);
  bar_->setTextVisible(false);
  label_->setGeometry(12, 6, 410, 17);  // wider than the window, clipped by it
  label_->setFont(UiFont());
  CentreOnMainWindow();
}

void ProgressWindow::CentreOnMainWindow() {
  const QRect frame = mainWindow_->frameGeometry();
  move(static_cast<int>(frame.x() + frame.width() / 2.0 - 174),
       static_cast<int>(frame.y() + frame.height() / 2.0 - 26));
}

void ProgressWindow::BeginProgress(int low, int high) {
  // Centred on the main window where it stands now, which the user may have
  // moved since the start.
  CentreOnMainWindow();
  bar_->setRange(low, std::max(low, high));
  if (QApplication::activeWindow() != this) activeBefore_ = QApplication::activeWindow();
  show();
  raise();
  mainWindow_->setEnabled(false);
  sinceRefresh_.start();
  Refresh();
}

void ProgressWindow::StepProgress(int position) {
  pendingPosition_ = position;
  // The last step is always shown: work that goes on after it (a workbook
  // being packed) must not sit at the step before.
  const bool last = position >= bar_->maximum();
  if (!last && sinceRefresh_.isValid() && sinceRefresh_.elapsed() < kRefreshMs) return;
  sinceRefresh_.restart();
  Refresh();
}

void ProgressWindow::SetProgressText(const std::string& utf8Text) {
  label_->setText(QString::fromStdString(utf8Text));
  // A new phase's text shows at once, the steps' counts as often as the bar.
  std::string phase;
  phase.reserve(utf8Text.size());
  for (char c : utf8Text)
    if (c < '0' || c > '9') phase += c;
  const bool newPhase = phase != shownPhase_;
  if (newPhase) shownPhase_ = std::move(phase);
  if (newPhase || pendingPosition_ >= bar_->maximum() || !sinceRefresh_.isValid() ||
      sinceRefresh_.elapsed() >= kRefreshMs) {
    sinceRefresh_.start();
    Refresh();
  }
}

void ProgressWindow::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  // A thin dark border, so that the window stands out from the greyed
  // window behind it.
  QPainter painter(this);
  painter.setPen(QPen(palette().color(QPalette::Shadow), 1));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ProgressWindow::EndProgress() {
  bar_->setValue(std::clamp(pendingPosition_, bar_->minimum(), bar_->maximum()));
  hide();
  mainWindow_->setEnabled(true);
  // A save started in a tool window leaves the keyboard there.
  QWidget* back = activeBefore_ && activeBefore_->isVisible() ? activeBefore_.data() : mainWindow_;
  activeBefore_.clear();
  back->activateWindow();
  if (back == mainWindow_) mainWindow_->setFocus();
}

void ProgressWindow::Refresh() {
  bar_->setValue(std::clamp(pendingPosition_, bar_->minimum(), bar_->maximum()));
  // Paint this window and let others repaint, but take no user input while
  // the work runs.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace orvanel
