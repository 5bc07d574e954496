// The editor in English beside Russian: the menus and windows of an editor
// started in English, and the "Язык" menu that chooses the language of the
// next start.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <cstdlib>

#include "../editor_fakes.h"
#include "modal_watcher.h"
#include "platform/find_replace_window.h"
#include "platform/language_menu.h"
#include "platform/search_window.h"
#include "platform/settings.h"
#include "program_fixture.h"

namespace orvanel::test {
namespace {

std::vector<std::string> MenuTitles(QMenuBar* bar) {
  std::vector<std::string> titles;
  for (QAction* menu : bar->actions()) titles.push_back(menu->text().toStdString());
  return titles;
}

// Finds the submenu by its command id, since its title changes with the language. Returns null
// when there is none, so callers check first. The entries of the menu bar are expected to have a
// menu each.
QMenu* LanguageMenu(MainWindow& window) {
  for (QAction* menu : window.menuBar()->actions())
    for (QAction* item : menu->menu()->actions())
      if (item->data().toInt() == kLanguageMenu && item->menu()) return item->menu();
  return nullptr;
}

std::vector<std::string> Texts(const QList<QAction*>& actions) {
  std::vector<std::string> texts;
  for (QAction* action : actions) texts.push_back(action->text().toStdString());
  return texts;
}

// The chosen language lives in settings shared by the whole run. Forgetting them before and after
// keeps a choice made elsewhere out of these tests, and theirs out of later ones.
class LanguageTest : public ::testing::Test {
 protected:
  void SetUp() override { settings::ForgetAll(); }
  void TearDown() override { settings::ForgetAll(); }
};

TEST_F(LanguageTest, AnEditorStartedInEnglishShowsItsMenusAndWindowsInEnglish) {
  // Must come before the Program, whose windows take their texts as they are built, and it
  // outlives the Program because locals are destroyed in reverse order.
  const ScopedUiLanguage english(UiLanguage::English);
  ModalWatcher boxes;
  FakeDialogs dialogs;
  Program program{dialogs};
  MainWindow& window = program.window;
  EXPECT_EQ(MenuTitles(window.menuBar()), (std::vector<std::string>{"File", "Edit", "Search", "Help"}));
  EXPECT_EQ(window.action(kOpenCommand)->text().toStdString(), "Open");
  EXPECT_EQ(window.action(kFindReplaceCommand)->text().toStdString(), "Find and replace");
  EXPECT_EQ(window.action(kAboutCommand)->text().toStdString(), "About");
  EXPECT_EQ(window.searchWindow()->windowTitle().toStdString(), "Search");
  EXPECT_EQ(window.findReplaceWindow()->windowTitle().toStdString(), "Find and replace");
  std::vector<std::string> ticks;
  for (QCheckBox* box : window.findReplaceWindow()->findChildren<QCheckBox*>())
    ticks.push_back(box->text().toStdString());
  EXPECT_EQ(ticks, (std::vector<std::string>{"Match case", "All columns"}));
  ASSERT_NE(LanguageMenu(window), nullptr);
  EXPECT_EQ(LanguageMenu(window)->title().toStdString(), "Language");
  // The two languages keep their own names whatever the editor speaks; the third entry is
  // translated, as the Russian test below shows.
  EXPECT_EQ(Texts(LanguageMenu(window)->actions()),
            (std::vector<std::string>{"Русский", "English", "System language"}));
}

// Choosing an item stores the setting and shows a message, but the running editor does not change
// its language. After "English" the current language is still Russian, while StartLanguage already
// answers English.
TEST_F(LanguageTest, TheLanguageMenuKeepsTheChoiceForTheNextStartAndSaysSo) {
  ModalWatcher boxes;
  FakeDialogs dialogs;
  Program program{dialogs};
  QMenu* menu = LanguageMenu(program.window);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->title().toStdString(), "Язык");
  const QList<QAction*> items = menu->actions();
  ASSERT_EQ(Texts(items), (std::vector<std::string>{"Русский", "English", "Как в системе"}));
  EXPECT_TRUE(items[2]->isChecked());  // nothing chosen yet: the system's

  items[1]->trigger();
  EXPECT_EQ(settings::Language().toStdString(), "en");
  EXPECT_TRUE(items[1]->isChecked());
  ASSERT_EQ(boxes.texts.size(), 1u);
  // Said in the language chosen, which the editor speaks from its next start.
  EXPECT_EQ(boxes.texts[0], "The editor will speak the chosen language from its next start.");
  EXPECT_EQ(CurrentUiLanguage(), UiLanguage::Russian);
  EXPECT_EQ(StartLanguage(), UiLanguage::English);

  items[1]->trigger();  // the same again says nothing
  EXPECT_EQ(boxes.texts.size(), 1u);
  items[0]->trigger();
  EXPECT_EQ(settings::Language().toStdString(), "ru");
  EXPECT_EQ(StartLanguage(), UiLanguage::Russian);
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_EQ(boxes.texts[1], "Редактор заговорит на выбранном языке при следующем запуске.");
  items[2]->trigger();
  // An empty setting means no choice, which leaves the decision to the locale.
  EXPECT_EQ(settings::Language().toStdString(), "");
}

// A locale that names neither language, such as "C.UTF-8", falls back to Russian. A stored choice
// wins over the locale; the English one proves it, since the others give Russian anyway.
TEST_F(LanguageTest, WithoutAChoiceTheLocaleDecides) {
  const char* before = std::getenv("LC_ALL");
  // Copied because changing the variable may invalidate the pointer from getenv. Later the pointer
  // serves only to tell whether the variable was set at all.
  const std::string saved = before ? before : "";
  for (const auto& [locale, expected] :
       {std::pair{"en_US.UTF-8", UiLanguage::English}, std::pair{"ru_RU.UTF-8", UiLanguage::Russian},
        std::pair{"C.UTF-8", UiLanguage::Russian}}) {
    // LC_ALL overrides the other locale variables, so the result does not depend on the machine's
    // own settings.
    qputenv("LC_ALL", locale);
    EXPECT_EQ(StartLanguage(), expected) << locale;
    settings::SetLanguage(QStringLiteral("ru"));
    EXPECT_EQ(StartLanguage(), UiLanguage::Russian) << "the settings' choice goes first, " << locale;
    // The choice has to be cleared, or it would decide the next pass in place of its locale.
    settings::SetLanguage(QString());
  }
  if (before)
    qputenv("LC_ALL", saved.c_str());
  else
    qunsetenv("LC_ALL");
}

}  // namespace
}  // namespace orvanel::test
