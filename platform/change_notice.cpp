#include "change_notice.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "shown_text.h"
#include "ui_font.h"

namespace orvanel {

ChangeNotice::ChangeNotice(QWidget* parent)
    : QWidget(parent), text_(new QLabel), reload_(new QToolButton), keep_(new QToolButton) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  text_->setFont(UiFont());
  text_->setTextFormat(Qt::PlainText);
  // A long path is cut at the window's edge, not a reason for a wider window;
  // the whole text is in the tooltip.
  text_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  layout->addWidget(text_, 1);
  reload_->setFont(UiFont());
  keep_->setText(Shown("Оставить"));
  keep_->setFont(UiFont());
  layout->addWidget(reload_);
  layout->addWidget(keep_);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::ToolTipBase);
  connect(keep_, &QToolButton::clicked, this, [this] {
    hide();
    emit kept();
  });
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] {
    Rewatch();
    emit fileMayHaveChanged();
  });
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
    // A file replaced by a rename is a new file: the watch goes to it.
    Rewatch();
    emit fileMayHaveChanged();
  });
  hide();
}

void ChangeNotice::SetReloadAction(QAction* reload) { reload_->setDefaultAction(reload); }

void ChangeNotice::Show(const QString& path) {
  text_->setText(Shown("Файл «{0}» изменён другой программой. Перечитать его?",
                       QDir::toNativeSeparators(path).toStdString()));
  text_->setToolTip(text_->text());
  show();
}

void ChangeNotice::Watch(const QString& path) {
  if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
  if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
  watched_ = path;
  if (path.isEmpty()) return;
  watcher_.addPath(QFileInfo(path).absolutePath());
  Rewatch();
}

void ChangeNotice::Rewatch() {
  // The watcher drops a file that was removed or replaced.
  if (!watched_.isEmpty() && !watcher_.files().contains(watched_) && QFileInfo::exists(watched_))
    watcher_.addPath(watched_);
}

}  // namespace orvanel
