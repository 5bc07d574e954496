#include "shell/translation_merge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/merge_report.h"
#include "test_support.h"

namespace orvanel {
namespace {

using test::FillGrid;
using test::Rows;
using test::RowsOf;

// A note as text: "изменено 1/1 Описание: old -> new [translation]".
std::vector<std::string> Describe(const FileKind& kind, const std::vector<MergeNote>& notes) {
  std::vector<std::string> described;
  described.reserve(notes.size());
  // note.column indexes kind.columns, so the notes must come from a merge of this same kind; with
  // another kind the titles would be wrong or the index out of range.
  for (const MergeNote& note : notes)
    described.push_back(std::string(MergeNoteWord(note.kind)) + " " + note.key + " " +
                        kind.columns[static_cast<std::size_t>(note.column)].title + ": " + note.oldOriginal +
                        " -> " + note.newOriginal + " [" + note.oldTranslation + "]");
  return described;
}

// Three input grids, then the expected grid and notes. The notes are compared as a vector, so
// their order is part of the expectation.
struct MergeCase {
  const char* what;
  const char* kind;
  Rows older, newer, translated, out;
  std::vector<std::string> notes;
};

TEST(TranslationMergeTest, CarriesUnchangedTextsAndReportsTheRest) {
  const MergeCase cases[] = {
      {"unchanged texts take the translation, other cells come from the new version",
       "skillname-e.dat",
       {{"1", "1", "Fire", "Burns"}},
       {{"1", "1", "Fire", "Burns"}},
       {{"1", "1", "Ogon", "Zhzhet"}},
       {{"1", "1", "Ogon", "Zhzhet"}},
       {}},
      {"a changed text keeps the new original; the record's other text is still carried",
       "skillname-e.dat",
       {{"1", "1", "Fire", "Burns"}},
       {{"1", "1", "Fire", "Burns hot"}},
       {{"1", "1", "Ogon", "Zhzhet"}},
       {{"1", "1", "Ogon", "Burns hot"}},
       {"изменено 1/1 Описание: Burns -> Burns hot [Zhzhet]"}},
      {"a new record stays as the new version has it, in its place",
       "skillname-e.dat",
       {{"1", "1", "Fire", ""}},
       {{"2", "1", "Ice", "Cold"}, {"1", "1", "Fire", ""}},
       {{"1", "1", "Ogon", ""}},
       {{"2", "1", "Ice", "Cold"}, {"1", "1", "Ogon", ""}},
       {"новое 2/1 Название:  -> Ice []", "новое 2/1 Описание:  -> Cold []"}},
      {"a removed record is left out and reported with its translation",
       "skillname-e.dat",
       {{"1", "1", "Fire", ""}, {"1", "2", "Fire II", "More"}},
       {{"1", "1", "Fire", ""}},
       {{"1", "1", "Ogon", ""}, {"1", "2", "Ogon II", "Bolshe"}},
       {{"1", "1", "Ogon", ""}},
       {"удалено 1/2 Название: Fire II ->  [Ogon II]", "удалено 1/2 Описание: More ->  [Bolshe]"}},
      {"records are matched by key, not by place; a record the translation lacks keeps its text",
       "npcname-e.dat",
       {{"1", "Guard", "00000000", ""}, {"2", "Elder", "00000000", ""}},
       {{"2", "Elder", "000000FF", ""}, {"1", "Guard", "00000000", ""}},
       {{"2", "Starets", "00000000", ""}},
       {{"2", "Starets", "000000FF", ""}, {"1", "Guard", "00000000", ""}},
       {}},
      {"a repeated key is matched by its occurrence",
       "itemname-e.dat",
       {{"7", "One"}, {"7", "Two"}},
       {{"7", "One"}, {"7", "Two changed"}, {"7", "Three"}},
       {{"7", "Odin"}, {"7", "Dva"}},
       {{"7", "Odin"}, {"7", "Two changed"}, {"7", "Three"}},
       {"изменено 7#2 Название: Two -> Two changed [Dva]", "новое 7#3 Название:  -> Three []"}},
      {"a record of several rows takes its texts on its last row",
       "actionname-e.dat",
       {{"0000000A", "1", "", "", "2", "00000001"}, {"", "", "", "", "", "00000002", "Sit", "", "Sits"}},
       {{"0000000A", "1", "", "", "2", "00000001"}, {"", "", "", "", "", "00000003", "Sit", "", "Sits"}},
       {{"0000000A", "1", "", "", "2", "00000001"}, {"", "", "", "", "", "00000002", "Sest", "", "Sadit"}},
       {{"0000000A", "1", "", "", "2", "00000001"}, {"", "", "", "", "", "00000003", "Sest", "", "Sadit"}},
       {}},
  };
  for (const MergeCase& c : cases) {
    const FileKind& kind = *FindFileKind(c.kind);
    Grid older, newer, translated, out, expected;
    FillGrid(older, kind, c.older);
    FillGrid(newer, kind, c.newer);
    FillGrid(translated, kind, c.translated);
    FillGrid(expected, kind, c.out);
    PrepareGrid(out, kind);
    const MergeResult result = MergeTranslation(kind, older, newer, translated, out);
    EXPECT_EQ(RowsOf(out), RowsOf(expected)) << c.what;
    EXPECT_EQ(Describe(kind, result.notes), c.notes) << c.what;

    // Merged into the new version itself, as the tool does it: the same.
    Grid inPlace;
    FillGrid(inPlace, kind, c.newer);
    const MergeResult done = MergeTranslationInto(kind, older, translated, inPlace);
    EXPECT_EQ(RowsOf(inPlace), RowsOf(expected)) << c.what << ", in place";
    EXPECT_EQ(Describe(kind, done.notes), c.notes) << c.what << ", in place";
  }
}

TEST(TranslationMergeTest, TranslationsEqualToTheirOriginalAreCountedApart) {
  const FileKind& kind = *FindFileKind("npcname-e.dat");
  Grid older, newer, translated, out;
  FillGrid(older, kind, {{"1", "Guard"}, {"2", "Elder"}, {"3", "OK"}});
  FillGrid(newer, kind, {{"1", "Guard"}, {"2", "Elder"}, {"3", "OK"}});
  FillGrid(translated, kind, {{"1", "Strazh"}, {"2", "Elder"}, {"3", "OK"}});
  PrepareGrid(out, kind);
  const MergeResult result = MergeTranslation(kind, older, newer, translated, out);
  EXPECT_EQ(DescribeMerge(result),
            "записей 3: переводов перенесено 3 (как в оригинале 2), изменённых текстов 0, новых записей 0, "
            "удалённых 0");
}

TEST(TranslationMergeTest, CarriedTranslationsThatLostATokenAreNamed) {
  const FileKind& kind = *FindFileKind("npcname-e.dat");
  Grid older, newer, translated, out;
  FillGrid(older, kind, {{"1", "$s1 at the gate", "", "Keeper"}});
  FillGrid(newer, kind, {{"1", "$s1 at the gate", "", "Keeper"}});
  FillGrid(translated, kind, {{"1", "at the gate", "", "Keeper {0}"}});
  PrepareGrid(out, kind);
  const MergeResult result = MergeTranslation(kind, older, newer, translated, out);
  EXPECT_EQ(result.tokenProblems, (std::vector<std::string>{"1|name: нет «$s1»", "1|title: лишнее «{0}»"}));
}

TEST(TranslationMergeTest, TheSummaryAndTheReportCountEachChangeOnce) {
  const FileKind& kind = *FindFileKind("npcname-e.dat");
  Grid older, newer, translated, out;
  FillGrid(older, kind, {{"1", "Guard", "", "Keeper"}, {"2", "Elder"}, {"3", "Smith, old"}});
  FillGrid(newer, kind, {{"1", "Guard", "", "Gatekeeper"}, {"2", "Elder"}, {"4", "Baker"}});
  FillGrid(translated, kind, {{"1", "Strazh", "", "Khranitel"}, {"2", "Starets"}, {"3", "Kuznets"}});
  PrepareGrid(out, kind);
  const MergeResult result = MergeTranslation(kind, older, newer, translated, out);
  EXPECT_EQ(DescribeMerge(result),
            "записей 3: переводов перенесено 2, изменённых текстов 1, новых записей 1, удалённых 1");
  EXPECT_EQ(MergeReportCsv(kind, result),
            "\xEF\xBB\xBF"
            "key,column,original,translation,limit,change,old_original,old_translation\n"
            "1,title,Gatekeeper,,254,изменено,Keeper,Khranitel\n"
            "4,name,Baker,,254,новое,,\n"
            "3,name,\"Smith, old\",,254,удалено,\"Smith, old\",Kuznets\n");
}

}  // namespace
}  // namespace orvanel
