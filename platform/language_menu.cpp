#include "language_menu.h"

#include <QActionGroup>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>

#include "settings.h"
#include "tables/ui_language.h"

namespace orvanel {
namespace {

QString Shown(const char* russian) { return QString::fromUtf8(Tr(russian)); }

UiLanguage SystemLanguage() {
  const LocaleVariables variables = LocaleVariablesOfProcess();
  const bool unset = variables.language.empty() && variables.lcAll.empty() && variables.lcMessages.empty() &&
                     variables.lang.empty();
  if (unset)
    return QLocale::system().language() == QLocale::English ? UiLanguage::English : UiLanguage::Russian;
  return LanguageOfLocale(variables);
}

}  // namespace

UiLanguage StartLanguage() {
  if (const auto chosen = ParseUiLanguage(settings::Language().toStdString())) return *chosen;
  return SystemLanguage();
}

void FillLanguageMenu(QMenu* menu, QWidget* parent) {
  auto* group = new QActionGroup(menu);
  const QString current = settings::Language();
  // Each language is named in itself, so that a user who reads only one
  // of them finds it.
  const std::pair<QString, QString> choices[] = {
      {QStringLiteral("ru"), Shown("Русский")},
      {QStringLiteral("en"), QStringLiteral("English")},
      {QString(), Shown("Как в системе")},
  };
  for (const auto& [code, text] : choices) {
    QAction* item = menu->addAction(text);
    item->setCheckable(true);
    item->setChecked(code == current);
    group->addAction(item);
    QObject::connect(item, &QAction::triggered, parent, [code = code, parent] {
      if (settings::Language() == code) return;
      settings::SetLanguage(code);
      // Said in the language chosen, which the user reads; the words are
      // taken before the box is up, for the window repaints meanwhile.
      QString title, message;
      {
        const ScopedUiLanguage chosen(StartLanguage());
        title = Shown("Язык");
        message = Shown("Редактор заговорит на выбранном языке при следующем запуске.");
      }
      QMessageBox::information(parent, title, message);
    });
  }
}

}  // namespace orvanel
