#pragma once
// The small window without a caption, framed by a thin border, that shows
// the progress of long work. It
// repaints itself at most a few dozen times a second, however often the work
// reports, and lets the rest of the screen repaint meanwhile.

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <string>

#include "tables/cell_table.h"

class QLabel;
class QProgressBar;

namespace orvanel {

class ProgressWindow final : public QWidget, public Progress {
  Q_OBJECT

 public:
  // mainWindow is disabled while work runs.
  explicit ProgressWindow(QWidget* mainWindow);

  void BeginProgress(int low, int high) override;
  void StepProgress(int position) override;
  void SetProgressText(const std::string& utf8Text) override;
  void EndProgress() override;

  QProgressBar* bar() const { return bar_; }
  QLabel* label() const { return label_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void CentreOnMainWindow();
  void Refresh();

  QWidget* mainWindow_;
  // The window that was active when the work began; it is active again after.
  QPointer<QWidget> activeBefore_;
  QProgressBar* bar_;
  QLabel* label_;
  QElapsedTimer sinceRefresh_;
  int pendingPosition_ = 0;
  std::string shownPhase_;  // the label's text without its digits
};

}  // namespace orvanel
