#pragma once
// Which language the programs speak: Russian unless the user's locale asks
// for English, read the way gettext reads it, or a choice overrides it.

#include <optional>
#include <string>
#include <string_view>

#include "ui_text.h"

namespace orvanel {

// The environment variables gettext looks at; an unset one is empty.
struct LocaleVariables {
  std::string language;    // LANGUAGE: a list such as "de:en"
  std::string lcAll;       // LC_ALL
  std::string lcMessages;  // LC_MESSAGES
  std::string lang;        // LANG
};

LocaleVariables LocaleVariablesOfProcess();

// The language the variables ask for. The locale of messages is the first
// set of LC_ALL, LC_MESSAGES and LANG; under none, or "C" or "POSIX" (with
// any code set), the programs speak Russian and LANGUAGE is not looked at.
// Otherwise a set LANGUAGE decides by its first language the programs
// speak ("en..." English, "ru..." Russian; none of them, Russian), and
// without it the locale's language does.
UiLanguage LanguageOfLocale(const LocaleVariables& variables);

// The language of this process's locale variables; where none is set, the
// user's display language on Windows (where they seldom are), Russian
// elsewhere.
UiLanguage LanguageOfProcess();

// "ru" or "en" (any letter case); nothing for any other name.
std::optional<UiLanguage> ParseUiLanguage(std::string_view name);
// "ru" or "en".
const char* UiLanguageCode(UiLanguage language);

}  // namespace orvanel
