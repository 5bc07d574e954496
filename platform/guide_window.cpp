#include "guide_window.h"

#include <QDesktopServices>
#include <QFile>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include "shown_text.h"
#include "tables/ui_text.h"

namespace orvanel {

QString GuidePath() {
  return CurrentUiLanguage() == UiLanguage::English ? QStringLiteral(":/guide/en.md")
                                                    : QStringLiteral(":/guide/ru.md");
}

QString HeadingAnchor(const QString& heading) {
  QString anchor;
  for (const QChar c : heading.toLower()) {
    if (c.isLetterOrNumber() || c == '-' || c == '_')
      anchor += c;
    else if (c == ' ')
      anchor += '-';
  }
  return anchor;
}

GuideWindow::GuideWindow(QWidget* parent) : QWidget(parent, Qt::Window), browser_(new QTextBrowser(this)) {
  setObjectName(QStringLiteral("GuideWindow"));
  setWindowTitle(Shown("Руководство"));
  resize(820, 640);
  // Links are followed here: the page's own headings, or the browser.
  browser_->setOpenLinks(false);
  connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) { Follow(link); });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
}

void GuideWindow::Open() {
  if (!loaded_) {
    QFile file(GuidePath());
    if (file.open(QIODevice::ReadOnly)) browser_->setMarkdown(QString::fromUtf8(file.readAll()));
    loaded_ = true;
  }
  show();
  raise();
  activateWindow();
}

QString GuideWindow::PlainText() const { return browser_->toPlainText(); }

bool GuideWindow::ScrollToAnchor(const QString& fragment) {
  const QTextDocument* document = browser_->document();
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    if (block.blockFormat().headingLevel() == 0 || HeadingAnchor(block.text()) != fragment) continue;
    // The heading at the top: the end of the page first, then back to it.
    QTextCursor cursor(block);
    browser_->moveCursor(QTextCursor::End);
    browser_->setTextCursor(cursor);
    browser_->ensureCursorVisible();
    return true;
  }
  return false;
}

void GuideWindow::Follow(const QUrl& link) {
  if (link.scheme() == QStringLiteral("http") || link.scheme() == QStringLiteral("https")) {
    QDesktopServices::openUrl(link);
  } else if (link.hasFragment() && link.path().isEmpty()) {
    ScrollToAnchor(link.fragment());
  }
  // Links to the repository's other files lead nowhere inside the program.
}

}  // namespace orvanel
