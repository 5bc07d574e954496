#pragma once
// The texts the programs show. The sources hold them in Russian, the
// programs' own language; under English each is looked up in the English
// catalogue compiled from po/en.po. A text with parts that vary names them
// {0}, {1}, ... so that a translation may put them in another order.

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace orvanel {

enum class UiLanguage { Russian, English };

// The language texts are shown in: Russian until SetUiLanguage says otherwise.
UiLanguage CurrentUiLanguage();
void SetUiLanguage(UiLanguage language);

// Sets the language for its own life and then puts the one before back.
class ScopedUiLanguage {
 public:
  explicit ScopedUiLanguage(UiLanguage language) : before_(CurrentUiLanguage()) { SetUiLanguage(language); }
  ~ScopedUiLanguage() { SetUiLanguage(before_); }
  ScopedUiLanguage(const ScopedUiLanguage&) = delete;
  ScopedUiLanguage& operator=(const ScopedUiLanguage&) = delete;

 private:
  UiLanguage before_;
};

// Marks a text for the catalogue where it is kept in a table, to be passed
// through Tr where it is shown.
constexpr const char* TrNoop(const char* russian) { return russian; }

// The shown form of a Russian text: the text itself under Russian, its
// English translation under English (the text itself when the catalogue
// lacks it). The pointer stays valid for the life of the program.
const char* Tr(const char* russian);
// The same for a text held in a string (a column title, say).
std::string Tr(const std::string& russian);
// The shown form of a Russian text in the given language, whatever the
// current one (for what is read in either language, such as a header row).
const char* TrIn(UiLanguage language, const char* russian);
std::string TrIn(UiLanguage language, const std::string& russian);

// Both languages, the programs' own first.
constexpr UiLanguage kUiLanguages[] = {UiLanguage::Russian, UiLanguage::English};

// pattern with each {N} replaced by args[N] (N below count); "{{" and "}}"
// stand for braces.
std::string FormatText(std::string_view pattern, const std::string* args, std::size_t count);
inline std::string FormatText(std::string_view pattern, const std::vector<std::string>& args) {
  return FormatText(pattern, args.data(), args.size());
}

namespace ui_text_detail {
inline std::string Argument(std::string text) { return text; }
inline std::string Argument(std::string_view text) { return std::string(text); }
inline std::string Argument(const char* text) { return text; }
template <typename Number, typename = std::enable_if_t<std::is_arithmetic_v<Number>>>
std::string Argument(Number number) {
  return std::to_string(number);
}
}  // namespace ui_text_detail

// Tr(pattern) with its {0}, {1}, ... filled by args (texts or numbers).
template <typename First, typename... Rest>
std::string Tr(const char* pattern, const First& first, const Rest&... rest) {
  // An array, not a vector: progress texts are made for every row of a table.
  const std::string args[] = {ui_text_detail::Argument(first), ui_text_detail::Argument(rest)...};
  return FormatText(Tr(pattern), args, 1 + sizeof...(Rest));
}

// count and the word it counts, in the form the number asks for: "3 строки",
// "5 строк", "1 row". forms is a catalogue text of the word's forms split by
// '|', in Russian those for 1, 2 and 5 ("строка|строки|строк", or a case
// the phrase needs, "строки|строк|строк" after "больше"), in English those
// for 1 and for any other count ("row|rows").
std::string CountText(std::size_t count, const char* forms);
// The forms of the words counted in the messages.
// TRANSLATORS: the forms for 1, 2 and 5, split by |; in English those for 1 and for more.
inline constexpr const char* kRowForms = TrNoop("строка|строки|строк");
// TRANSLATORS: the forms for 1, 2 and 5, split by |; in English those for 1 and for more.
inline constexpr const char* kColumnForms = TrNoop("столбец|столбца|столбцов");
// TRANSLATORS: the forms for 1, 2 and 5, split by |; in English those for 1 and for more.
inline constexpr const char* kCharacterForms = TrNoop("знак|знака|знаков");
// TRANSLATORS: the forms for 1, 2 and 5, split by |; in English those for 1 and for more.
inline constexpr const char* kByteForms = TrNoop("байт|байта|байт");

// Every text of the English catalogue with its translation, in the
// catalogue's order (for the checks of the catalogue).
struct CatalogueEntry {
  std::string_view russian, english;
};
std::vector<CatalogueEntry> EnglishCatalogueEntries();

}  // namespace orvanel
