#pragma once
// The editor's language: the one chosen in the "Язык" menu (kept in the
// settings), else the system's; and the menu that chooses it. A choice
// takes effect at the next start, which the menu says.

#include <QString>

#include "tables/ui_text.h"

class QMenu;
class QWidget;

namespace orvanel {

// The language the editor starts in: the settings' choice, else the
// locale's (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), else, where none of those
// is set (as on Windows), the system's own language.
UiLanguage StartLanguage();

// The items "Русский", "English" and "Как в системе" in menu, the one in the
// settings ticked; choosing another stores it and tells the user, over
// parent, that the editor speaks it from the next start.
void FillLanguageMenu(QMenu* menu, QWidget* parent);

}  // namespace orvanel
