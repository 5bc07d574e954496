#include "shell/translation_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvanel {
namespace {

struct TokenCase {
  const char* what;
  const char* original;
  const char* translation;
  std::vector<std::string> problems;
};

const TokenCase kTokenCases[] = {
    {"all kept, in another order", "$s1 наносит урон $s2.", "$s2 damage from $s1.", {}},
    {"a dropped field", "$s1 наносит урон $s2.", "$s1 deals damage.", {"нет «$s2»"}},
    {"a printf form changed", "Осталось %d сек.", "%s seconds left.", {"нет «%d»", "лишнее «%s»"}},
    {"printf forms with flags and positions", "%1$s: %-5.2f%%", "%-5.2f%% (%1$s)", {}},
    {"a percent sign is no form", "Скидка 100% на всё", "100% off everything", {}},
    {"a numbered argument", "Игрок {0} вошёл", "Player entered", {"нет «{0}»"}},
    {"a lost closing tag",
     "<font color=\"FF0000\">Внимание</font>!",
     "<font color=\"FF0000\">Warning!",
     {"нет «</font>»"}},
    {"a changed tag attribute",
     "<font color=\"FF0000\">А</font>",
     "<font color=\"00FF00\">A</font>",
     {"нет «<font color=\"FF0000\">»", "лишнее «<font color=\"00FF00\">»"}},
    {"a literal \\n turned into a line break",
     "Строка\\nещё",
     "Line\nmore",
     {"нет «\\n»", "лишнее «перевод строки»"}},
    {"a space at the end lost", "Имя: ", "Name:", {"пробелы в конце не как в оригинале"}},
    {"a space at the start added", "Готово", " Done", {"пробелы в начале не как в оригинале"}},
    {"an empty translation is judged elsewhere", "$s1 ", "", {"нет «$s1»"}},
};

TEST(TranslationChecksTest, TokensAndEdgeSpacesAreCompared) {
  for (const TokenCase& c : kTokenCases)
    EXPECT_EQ(TokenProblems(c.original, c.translation), c.problems) << c.what;
}

TEST(TranslationChecksTest, TokensAreListedInTheirOrder) {
  EXPECT_EQ(TextTokens("<b>$s1</b> %d {0}\\n\n"),
            (std::vector<std::string>{"<b>", "$s1", "</b>", "%d", "{0}", "\\n", "\n"}));
  EXPECT_EQ(TokenList("$c1 получает %d\n"), "$c1 %d \\n");
  EXPECT_EQ(TokenList("Просто текст"), "");
  EXPECT_TRUE(HasPrintfForm("Осталось %d сек."));
  EXPECT_FALSE(HasPrintfForm("$s1 и 100% и {0}"));
}

}  // namespace
}  // namespace orvanel
