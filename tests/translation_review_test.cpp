#include "shell/translation_review.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/L_view.h"
#include "tables/unicode.h"
#include "test_support.h"

namespace orvanel {
namespace {

std::string Cp(const std::string& utf8) { return *Utf8ToCp1251(utf8); }

struct Found {
  std::string key;
  std::string column;
  std::string reason;
  bool operator==(const Found& other) const {
    return key == other.key && column == other.column && reason == other.reason;
  }
};

std::ostream& operator<<(std::ostream& out, const Found& found) {
  return out << found.key << "|" << found.column << ": " << found.reason;
}

TEST(TranslationReviewTest, EachRuleFindsItsTextsByKey) {
  const FileKind& kind = *FindFileKind("npcname-e.dat");
  Grid original, translated;
  test::FillGrid(original, kind,
                 {{"1", "Guard", "00000000", "Keeper of $s1"},
                  {"2", "Smith", "00000000", "Keeper of $s1"},
                  {"3", "Elder", "00000000", "Wise"},
                  {"4", "Ghost", "00000000", ""}});
  test::FillGrid(translated, kind,
                 {{"2", Cp("Кузнец"), "00000000", Cp("Страж $s1")},
                  {"1", "Guard", "00000000", Cp("Хранитель $s1")},
                  {"3", Cp("Старец") + std::string(250, 'x'), "00000000", Cp("Мудрый  старец")}});
  std::vector<Found> found;
  for (const TranslationFinding& finding : ReviewTranslation(kind, original, translated))
    found.push_back({finding.key, kind.columns[static_cast<std::size_t>(finding.column)].id, finding.reason});
  const std::vector<Found> expected = {
      {"1", "name", "не переведено: как в оригинале"},
      {"1", "title", "тот же оригинал переведён по-разному, вариантов: 2"},
      {"2", "title", "тот же оригинал переведён по-разному, вариантов: 2"},
      {"3", "name", "длиннее поля: 256 знаков, а помещается 254"},
      {"3", "title", "двойной пробел"},
      {"4", "name", "записи нет в переводе"},
  };
  EXPECT_EQ(found, expected);
}

TEST(TranslationReviewTest, OneTextIsJudgedByTheRulesThatNeedNoOtherRecord) {
  EXPECT_EQ(ReviewText("$s1 наносит урон $s2.", "$s1 deals damage.", 0),
            std::vector<std::string>{"нет «$s2»"});
  EXPECT_EQ(ReviewText("Имя", "", 0), std::vector<std::string>{"нет перевода"});
  EXPECT_TRUE(ReviewText("Имя", "Name", 4).empty());
  EXPECT_EQ(ReviewText("Имя", "Names", 4),
            std::vector<std::string>{"длиннее поля: 5 знаков, а помещается 4"});
}

}  // namespace
}  // namespace orvanel
