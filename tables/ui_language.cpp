/*
 * Works out the language to show texts in from the locale variables, or from the system when none
 * is set. LanguageOfProcess takes a snapshot of the variables and hands it to LanguageOfLocale,
 * which depends on its argument alone. Locale names are cut to their language part before
 * ParseUiLanguage compares them.
 */
#include "ui_language.h"

#include <cctype>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

namespace orvanel {
namespace {

std::string Variable(const char* name) {
  // getenv gives null for an unset variable; it becomes empty here, so unset and empty count the
  // same.
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  // tolower is undefined for negative values other than EOF, hence the step through unsigned char.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// The language part of a locale name: "en" of "en_US.UTF-8@euro".
std::string LanguagePart(std::string_view locale) {
  const std::size_t end = locale.find_first_of("_.@");
  return Lower(locale.substr(0, end));
}

std::optional<UiLanguage> Spoken(std::string_view locale) { return ParseUiLanguage(LanguagePart(locale)); }

// The first language of a LANGUAGE list that the programs speak; Russian,
// their own, when none is.
UiLanguage FirstSpoken(std::string_view list) {
  while (!list.empty()) {
    const std::size_t colon = list.find(':');
    // For "de:en" the first round finds nothing for "de" and the second returns English.
    if (const auto language = Spoken(list.substr(0, colon))) return *language;
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
  }
  return UiLanguage::Russian;
}

bool NoneSet(const LocaleVariables& variables) {
  return variables.language.empty() && variables.lcAll.empty() && variables.lcMessages.empty() &&
         variables.lang.empty();
}

UiLanguage DisplayLanguage() {
#ifdef _WIN32
  // Only the primary language is compared, so every regional form of English counts.
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_ENGLISH ? UiLanguage::English
                                                                   : UiLanguage::Russian;
#else
  return UiLanguage::Russian;
#endif
}

}  // namespace

LocaleVariables LocaleVariablesOfProcess() {
  return {Variable("LANGUAGE"), Variable("LC_ALL"), Variable("LC_MESSAGES"), Variable("LANG")};
}

UiLanguage LanguageOfLocale(const LocaleVariables& variables) {
  const std::string& messages = !variables.lcAll.empty()        ? variables.lcAll
                                : !variables.lcMessages.empty() ? variables.lcMessages
                                                                : variables.lang;
  const std::string part = LanguagePart(messages);
  // Tested before LANGUAGE: with LANGUAGE=en and LANG=C the result is Russian.
  if (part.empty() || part == "c" || part == "posix") return UiLanguage::Russian;
  // As with gettext, a LANGUAGE list is all that counts once it is set.
  if (!variables.language.empty()) return FirstSpoken(variables.language);
  return Spoken(messages).value_or(UiLanguage::Russian);
}

UiLanguage LanguageOfProcess() {
  const LocaleVariables variables = LocaleVariablesOfProcess();
  // Any set variable rules out the display language: LANGUAGE=en alone gives Russian, even on an
  // English Windows.
  return NoneSet(variables) ? DisplayLanguage() : LanguageOfLocale(variables);
}

std::optional<UiLanguage> ParseUiLanguage(std::string_view name) {
  const std::string lower = Lower(name);
  if (lower == "ru") return UiLanguage::Russian;
  if (lower == "en") return UiLanguage::English;
  return std::nullopt;
}

const char* UiLanguageCode(UiLanguage language) { return language == UiLanguage::English ? "en" : "ru"; }

}  // namespace orvanel
