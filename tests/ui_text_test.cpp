// The shown texts: placeholders, the English catalogue, and the language a
// locale asks for.
#include "tables/ui_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tables/message_catalogue.h"
#include "tables/ui_language.h"

namespace orvanel {
namespace {

// Digits between braces pick an argument, a doubled brace gives a single one, and whatever names
// no existing argument is left as written.
TEST(FormatText, FillsNumberedPlaceholdersInAnyOrder) {
  struct Case {
    const char* pattern;
    std::vector<std::string> args;
    const char* expected;
  };
  // "{10}" takes the eleventh argument, so the digits are read as one number and not as {1}
  // followed by a zero.
  const Case cases[] = {
      {"Строка {0}, столбец {1}", {"3", "«Id»"}, "Строка 3, столбец «Id»"},
      {"column {1} of row {0}", {"3", "Id"}, "column Id of row 3"},
      {"{0}{0}", {"ab"}, "abab"},
      {"{{0}} stays", {"x"}, "{0} stays"},
      {"{2} has no argument", {"x"}, "{2} has no argument"},
      {"{x} {} { 0} {0", {"a"}, "{x} {} { 0} {0"},
      {"{10}", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten"},
      {"an argument's {1} is not read again", {"{1}", "y"}, "an argument's y is not read again"},
      {"", {"x"}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatText(c.pattern, c.args), c.expected) << c.pattern;
}

// Arguments of different types go through one call: a std::string, an int and a std::size_t each
// have to become text in their numbered places.
TEST(FormatText, TakesTextsAndNumbers) {
  const std::string name = "a.dat";
  EXPECT_EQ(Tr("{0}: {1} из {2}", name, 7, std::size_t{9}), "a.dat: 7 из 9");
}

// A .mo file of the given pairs, sorted as msgfmt sorts them.
std::string MoFile(std::vector<std::pair<std::string, std::string>> pairs) {
  // The .mo format keeps its originals sorted so that a reader can search them by halves. Sorting
  // whole pairs keeps each translation with its original.
  std::sort(pairs.begin(), pairs.end());
  std::string bytes;
  // Appends a 32-bit number low byte first.
  const auto word = [&bytes](std::size_t value) {
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xff);
  };
  const std::size_t count = pairs.size();
  // The texts start behind the 28-byte header and two tables of 8 bytes per text: at 28 + 16 = 44
  // for one pair, at 108 for five.
  std::size_t text = 28 + 16 * count;
  word(0x950412de);
  word(0);
  word(count);
  // The table of originals follows the header at once, and the table of translations follows that
  // one.
  word(28);
  word(28 + 8 * count);
  // The last two header words describe the optional hash table, which this file does without.
  word(0);
  word(0);
  std::string texts;
  // Originals go first, then translations, in the order of the two tables. The table entries go
  // into bytes while the texts gather in texts, to be appended at the end.
  for (const bool translations : {false, true})
    for (const auto& pair : pairs) {
      const std::string& s = translations ? pair.second : pair.first;
      // The length leaves out the closing NUL, but the NUL is stored, so the next offset lies one
      // byte further.
      word(s.size());
      word(text + texts.size());
      texts += s + '\0';
    }
  return bytes + texts;
}

TEST(MessageCatalogue, FindsEveryTextAndNothingElse) {
  const std::string mo = MoFile({{"", "Content-Type: text/plain; charset=UTF-8\n"},
                                 {"Файл", "File"},
                                 {"Найти", "Find"},
                                 {"Без перевода", ""},
                                 {"Я", "I"}});
  const MessageCatalogue catalogue(mo);
  // The header entry under the empty key and the entry without a translation both count.
  ASSERT_EQ(catalogue.Size(), 5u);
  EXPECT_STREQ(catalogue.Find("Файл"), "File");
  EXPECT_STREQ(catalogue.Find("Найти"), "Find");
  EXPECT_STREQ(catalogue.Find("Я"), "I");
  // An empty translation is reported as not found, not as an empty text.
  EXPECT_EQ(catalogue.Find("Без перевода"), nullptr);
  // A key has to match whole: neither a beginning of "Файл" nor a longer word is found.
  EXPECT_EQ(catalogue.Find("Фай"), nullptr);
  EXPECT_EQ(catalogue.Find("Файлы"), nullptr);
  EXPECT_EQ(catalogue.Find("zzz"), nullptr);
}

// Each damage breaks a different rule: 27 bytes are one short of the header, and cutting three
// bytes makes the last text end past the data. Size and Find must both act as if there were no
// entries.
TEST(MessageCatalogue, BytesThatAreNoCatalogueMakeAnEmptyOne) {
  const std::string good = MoFile({{"Файл", "File"}});
  std::string wrongMagic = good;
  wrongMagic[0] = 'x';
  std::string countTooLarge = good;
  // Byte 8 is the low byte of the count. With 100 entries the tables would end at 28 + 1600 =
  // 1628, far past the end of this 58-byte file.
  countTooLarge[8] = 100;
  std::string unterminated = good;
  // Takes away just the NUL of the last text, whose own bytes are still complete.
  unterminated.pop_back();
  for (const std::string& bytes : {std::string(), good.substr(0, 27), wrongMagic, countTooLarge,
                                   good.substr(0, good.size() - 3), unterminated}) {
    const MessageCatalogue catalogue(bytes);
    EXPECT_EQ(catalogue.Size(), 0u);
    EXPECT_EQ(catalogue.Find("Файл"), nullptr);
  }
}

TEST(Tr, ShowsTheRussianTextUnlessEnglishIsChosen) {
  EXPECT_STREQ(Tr("Файл"), "Файл");
  {
    // The choice lasts until the end of this block; the checks after it expect Russian again.
    const ScopedUiLanguage english(UiLanguage::English);
    EXPECT_STREQ(Tr("Файл"), "File");
    EXPECT_EQ(Tr(std::string("Файл")), "File");
    EXPECT_STREQ(Tr("текст, которого нет в каталоге"), "текст, которого нет в каталоге");
    // The empty key holds the catalogue's header, which must not be shown as a text.
    EXPECT_STREQ(Tr(""), "");
  }
  EXPECT_EQ(CurrentUiLanguage(), UiLanguage::Russian);
  EXPECT_STREQ(Tr("Файл"), "Файл");
}

TEST(CountText, GivesTheWordTheFormItsNumberAsks) {
  struct Case {
    std::size_t count;
    const char* russian;
    const char* english;
  };
  const Case cases[] = {
      {0, "0 строк", "0 rows"},          {1, "1 строка", "1 row"},           {2, "2 строки", "2 rows"},
      {4, "4 строки", "4 rows"},         {5, "5 строк", "5 rows"},           {11, "11 строк", "11 rows"},
      {12, "12 строк", "12 rows"},       {14, "14 строк", "14 rows"},        {21, "21 строка", "21 rows"},
      {22, "22 строки", "22 rows"},      {111, "111 строк", "111 rows"},     {101, "101 строка", "101 rows"},
      {1012, "1012 строк", "1012 rows"}, {1022, "1022 строки", "1022 rows"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CountText(c.count, kRowForms), c.russian);
    const ScopedUiLanguage english(UiLanguage::English);
    EXPECT_EQ(CountText(c.count, kRowForms), c.english);
  }
  // Forms a text lacks are its last.
  EXPECT_EQ(CountText(5, "байт"), "5 байт");
}

// {0} and {1} of a source text, each as often as it appears, sorted.
std::vector<std::string> Placeholders(std::string_view text) {
  std::vector<std::string> found;
  // The search goes on from the next character, not from the closing brace, so a stray brace hides
  // nothing: in "{x {0}" the first try gives "x {0" and is rejected, the second finds 0.
  for (std::size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
    const std::size_t close = text.find('}', open);
    if (close == std::string_view::npos) break;
    const std::string_view inside = text.substr(open + 1, close - open - 1);
    if (!inside.empty() && inside.find_first_not_of("0123456789") == std::string_view::npos)
      found.emplace_back(inside);
  }
  // Sorting lets a translation reorder its placeholders, while repeats stay in the list, so a lost
  // second use still shows.
  std::sort(found.begin(), found.end());
  return found;
}

TEST(EnglishCatalogue, EveryTranslationKeepsItsSourcesPlaceholdersAndLineBreaks) {
  const std::vector<CatalogueEntry> entries = EnglishCatalogueEntries();
  // With the header alone the loop below would check nothing and still pass.
  ASSERT_GT(entries.size(), 1u);
  for (const CatalogueEntry& entry : entries) {
    if (entry.russian.empty()) continue;  // the header
    EXPECT_FALSE(entry.english.empty()) << entry.russian;
    EXPECT_EQ(Placeholders(entry.english), Placeholders(entry.russian)) << entry.russian;
    const auto lineBreaks = [](std::string_view text) { return std::count(text.begin(), text.end(), '\n'); };
    // A trailing line break ends a line of output in either language.
    EXPECT_EQ(entry.english.size() && entry.english.back() == '\n',
              entry.russian.size() && entry.russian.back() == '\n')
        << entry.russian;
    // The number of line breaks may differ, but a source with some needs at least one in its
    // translation.
    EXPECT_TRUE(lineBreaks(entry.english) > 0 || lineBreaks(entry.russian) == 0) << entry.russian;
  }
}

// Keeps the check above honest: {0} and {1} against {0} twice has equal counts and must still
// differ.
TEST(EnglishCatalogue, ThePlaceholderCheckSeesAMismatch) {
  EXPECT_NE(Placeholders("Строка {0}, столбец {1}"), Placeholders("Row {0}, column {0}"));
  EXPECT_NE(Placeholders("Строка {0}"), Placeholders("Row"));
  EXPECT_EQ(Placeholders("{1} и {0}"), Placeholders("{0} and {1}"));
}

TEST(LanguageOfLocale, ReadsTheVariablesAsGettextDoes) {
  struct Case {
    LocaleVariables variables;  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
    UiLanguage expected;
  };
  const UiLanguage ru = UiLanguage::Russian;
  const UiLanguage en = UiLanguage::English;
  // The first non-empty value of LC_ALL, LC_MESSAGES and LANG is the locale. In "de:en:ru" German
  // is passed over and English decides; in "de:fr" nothing is spoken, and the result is Russian
  // even though LANG asks for English.
  const Case cases[] = {
      {{"", "", "", ""}, ru},
      {{"", "", "", "en_US.UTF-8"}, en},
      {{"", "", "", "EN_gb"}, en},
      {{"", "", "", "en"}, en},
      {{"", "", "", "ru_RU.UTF-8"}, ru},
      {{"", "", "", "de_DE.UTF-8"}, ru},
      {{"", "", "en_US.UTF-8", "ru_RU.UTF-8"}, en},
      {{"", "ru_RU.UTF-8", "en_US.UTF-8", "en_US.UTF-8"}, ru},
      {{"", "en_GB.UTF-8@euro", "", "ru_RU.UTF-8"}, en},
      // LANGUAGE goes before the locale, its first language spoken decides...
      {{"en", "", "", "ru_RU.UTF-8"}, en},
      {{"de:en:ru", "", "", "ru_RU.UTF-8"}, en},
      {{"de:ru:en", "", "", "en_US.UTF-8"}, ru},
      {{"de:fr", "", "", "en_US.UTF-8"}, ru},
      {{"en_US:", "", "", "de_DE.UTF-8"}, en},
      // ...but not under the C locale, in which the programs speak Russian.
      {{"en", "", "", ""}, ru},
      {{"en", "C", "", "en_US.UTF-8"}, ru},
      {{"en", "C.UTF-8", "", ""}, ru},
      {{"en", "POSIX", "", ""}, ru},
      {{"en", "", "C", "en_US.UTF-8"}, ru},
      {{"", "", "", "C"}, ru},
  };
  for (const Case& c : cases) {
    const LocaleVariables& v = c.variables;
    EXPECT_EQ(LanguageOfLocale(v), c.expected) << "LANGUAGE=" << v.language << " LC_ALL=" << v.lcAll
                                               << " LC_MESSAGES=" << v.lcMessages << " LANG=" << v.lang;
  }
}

// The letter case of a code does not matter, but the code has to stand alone: "en_US" is refused
// here though a locale may say it.
TEST(ParseUiLanguage, TakesTheTwoLanguageCodes) {
  EXPECT_EQ(ParseUiLanguage("ru"), UiLanguage::Russian);
  EXPECT_EQ(ParseUiLanguage("EN"), UiLanguage::English);
  for (const char* other : {"", "de", "english", "en_US", "r"})
    EXPECT_EQ(ParseUiLanguage(other), std::nullopt) << other;
  EXPECT_STREQ(UiLanguageCode(UiLanguage::English), "en");
  EXPECT_STREQ(UiLanguageCode(UiLanguage::Russian), "ru");
}

}  // namespace
}  // namespace orvanel
