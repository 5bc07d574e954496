// "Справка" → «Руководство» (F1): the user's guide, built into the program,
// in a window of its own and in the language the editor speaks.
#include "platform/guide_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <string>
#include <vector>

#include "../editor_fakes.h"
#include "platform/main_window.h"
#include "program_fixture.h"

namespace orvanel::test {
namespace {

GuideWindow* ShownGuide() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* guide = dynamic_cast<GuideWindow*>(widget); guide && guide->isVisible()) return guide;
  return nullptr;
}

QString Resource(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(GuideWindowTest, F1ShowsTheGuideOfTheEditorsLanguageInAWindowOfItsOwn) {
  const struct {
    UiLanguage language;
    std::string title, item, heading;
  } cases[] = {
      {UiLanguage::Russian, "Руководство", "Руководство", "Orvanel Dat Editor: руководство пользователя"},
      {UiLanguage::English, "Guide", "Guide", "Orvanel Dat Editor: user's guide"},
  };
  for (const auto& c : cases) {
    const ScopedUiLanguage language(c.language);
    FakeDialogs dialogs;
    Program program{dialogs};
    MainWindow& window = program.window;
    QAction* guide = window.action(kGuideCommand);
    ASSERT_NE(guide, nullptr) << c.title;
    EXPECT_EQ(guide->text().toStdString(), c.item);
    EXPECT_EQ(guide->shortcut(), QKeySequence(Qt::Key_F1));
    // In "Справка", before the About box.
    const QList<QAction*> help = window.menuBar()->actions().back()->menu()->actions();
    ASSERT_EQ(help.size(), 2) << c.title;
    EXPECT_EQ(help[0], guide);
    EXPECT_EQ(help[1], window.action(kAboutCommand));

    guide->trigger();
    GuideWindow* shown = ShownGuide();
    ASSERT_NE(shown, nullptr) << c.title;
    EXPECT_TRUE(shown->isWindow());
    EXPECT_EQ(shown->windowTitle().toStdString(), c.title);
    EXPECT_TRUE(shown->PlainText().startsWith(QString::fromStdString(c.heading))) << c.title;
    EXPECT_TRUE(shown->PlainText().contains(QStringLiteral("npcname-e.dat"))) << c.title;
    // Again: the same window, brought up.
    window.editor().Dispatch(kGuideCommand);
    EXPECT_EQ(ShownGuide(), shown);
    window.close();
    EXPECT_EQ(ShownGuide(), nullptr) << "closing the editor closes the guide";
  }
}

// Every link of a guide to one of its own headings leads somewhere: the
// contents at the top and the references between parts.
TEST(GuideWindowTest, EveryLinkToAHeadingOfTheGuideFindsIt) {
  const struct {
    UiLanguage language;
    int atLeast;  // the guide's contents alone have ten
  } cases[] = {{UiLanguage::Russian, 10}, {UiLanguage::English, 10}};
  for (const auto& c : cases) {
    const ScopedUiLanguage language(c.language);
    GuideWindow guide(nullptr);
    guide.Open();
    const QString text = Resource(GuidePath());
    int links = 0;
    const QRegularExpression link(QStringLiteral("\\]\\(#([^)]+)\\)"));
    for (auto match = link.globalMatch(text); match.hasNext();) {
      const QString anchor = match.next().captured(1);
      EXPECT_TRUE(guide.ScrollToAnchor(anchor)) << GuidePath().toStdString() << ": #" << anchor.toStdString();
      ++links;
    }
    EXPECT_GE(links, c.atLeast) << GuidePath().toStdString();
    EXPECT_FALSE(guide.ScrollToAnchor(QStringLiteral("no-such-heading")));
  }
}

TEST(GuideWindowTest, HeadingAnchorsAreMadeAsTheRepositoryPagesMakeThem) {
  const std::pair<const char*, const char*> cases[] = {
      {"Getting started", "getting-started"},
      {"Spreadsheets: export, import, synchronise", "spreadsheets-export-import-synchronise"},
      {"What `./test.sh` runs", "what-testsh-runs"},
      {"Листы: выгрузка, загрузка, синхронизация", "листы-выгрузка-загрузка-синхронизация"},
      {"С чего начать", "с-чего-начать"},
  };
  for (const auto& [heading, anchor] : cases)
    EXPECT_EQ(HeadingAnchor(QString::fromUtf8(heading)).toStdString(), anchor) << heading;
}

}  // namespace
}  // namespace orvanel::test
