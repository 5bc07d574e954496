#pragma once
// "Справка" → «Руководство» (F1): the user's guide in a window of its own,
// in the language the editor speaks. The guides are docs/guide.ru.md and
// docs/guide.en.md, built into the program as Qt resources; a link to a
// heading of the page scrolls there, a web address opens in the browser.

#include <QString>
#include <QWidget>

class QTextBrowser;
class QUrl;

namespace orvanel {

class GuideWindow final : public QWidget {
 public:
  explicit GuideWindow(QWidget* parent);

  // Shows the window (loading the guide the first time) and brings it up.
  void Open();
  // The page's text as shown, for tests.
  QString PlainText() const;
  // Scrolls to the heading whose anchor (as GitHub makes it of the
  // heading's text: "#getting-started") the fragment names; false when no
  // heading has it.
  bool ScrollToAnchor(const QString& fragment);

 private:
  void Follow(const QUrl& link);

  QTextBrowser* browser_;
  bool loaded_ = false;
};

// The resource path of the guide in the editor's language.
QString GuidePath();
// The anchor GitHub gives a heading: lower case, spaces as dashes, and
// no punctuation but dashes and underscores.
QString HeadingAnchor(const QString& heading);

}  // namespace orvanel
