#include "exchange/npc_titles.h"

#include <gtest/gtest.h>

#include "tables/npc_names.h"
#include "test_support.h"

namespace orvanel::test {
namespace {

// The text after the level comes before the one that precedes it, as in the sheet's columns. The
// id is fixed because RebuildNpcTitle is given a single title and has no row to look for.
NpcSheetEntry Entry(std::string level, std::string aggressiveness, std::string afterLevel = {},
                    std::string beforeLevel = {}) {
  return {"1001", std::move(level), std::move(aggressiveness), std::move(afterLevel), std::move(beforeLevel)};
}

TEST(RebuildNpcTitleTest, FollowsTheTitleRules) {
  struct Case {
    const char* what;
    std::string title;
    NpcSheetEntry entry;
    std::string expected;
  };
  // What stands before the first "Lvl:" is kept as the prefix, and the rest is replaced by the
  // entry's texts. Stars are counted over the whole old title: "Aggressive" gives exactly one,
  // while another word keeps the number found. So "Boss*Lvl:5*  x" has two, the prefix keeps its
  // own, and two more are written after the level. An old "Quest Monster" prefix is dropped when
  // at most one blank follows it.
  const Case cases[] = {
      {"empty title, aggressive", "", Entry("25", "Aggressive", "x2"), "Lvl:25*  x2"},
      {"empty title, passive", "", Entry("25", "Passive", "x2"), "Lvl:25  x2"},
      {"only the exact word is aggressive", "", Entry("25", "aggressive"), "Lvl:25  "},
      {"quest monster goes before the level", "", Entry("25", "Aggressive", "x2", "Quest Monster"),
       " Quest Monster Lvl:25*  x2"},
      {"quest monster prefix is not doubled", " Quest Monster Lvl:25*  x2",
       Entry("25", "Aggressive", "x2", "Quest Monster"), " Quest Monster Lvl:25*  x2"},
      {"quest monster prefix, no blanks, cleared", "Quest MonsterLvl:3  ", Entry("4", "Passive"), "Lvl:4  "},
      {"quest monster prefix, blank behind, cleared", "Quest Monster Lvl:3  ", Entry("4", "Passive"),
       "Lvl:4  "},
      {"quest monster prefix, two blanks, kept", "Quest Monster  Lvl:3  ", Entry("4", "Passive"),
       "Quest Monster  Lvl:4  "},
      {"a title without level keeps all of it, no blank added", "Guard", Entry("10", "Passive"),
       "GuardLvl:10  "},
      {"a prefix and a text for before the level", "Guard", Entry("10", "Passive", "", "Boss"),
       "Guard Boss Lvl:10  "},
      {"prefix stops at the first level mark", "Elder Lvl:1 Lvl:2", Entry("3", "Passive", "y"),
       "Elder Lvl:3  y"},
      {"old level text is replaced", "Lvl:5*  old text", Entry("10", "Passive", "new"), "Lvl:10*  new"},
      {"aggressive gives one star however many there were", "Lvl:5***  ", Entry("6", "Aggressive"),
       "Lvl:6*  "},
      {"stars before the level count too and stay", "Boss*Lvl:5*  x", Entry("5", "Passive", "x"),
       "Boss*Lvl:5**  x"},
      {"stars before the level grow every run", "Boss*Lvl:5**  x", Entry("5", "Passive", "x"),
       "Boss*Lvl:5***  x"},
  };
  for (const Case& c : cases) EXPECT_EQ(RebuildNpcTitle(c.title, c.entry), c.expected) << c.what;
}

// The output is fed back in, as happens when the same sheet is applied twice. The old "Quest
// Monster" must be dropped before the new one is added, or it would pile up. Both words give one
// star here: "Aggressive" sets it, and "Passive" carries the one already in the title.
TEST(RebuildNpcTitleTest, QuestMonsterTitleIsStableOverRuns) {
  for (const char* aggressiveness : {"Aggressive", "Passive"}) {
    const NpcSheetEntry entry = Entry("25", aggressiveness, "x2", "Quest Monster");
    const std::string once = RebuildNpcTitle("Lvl:25*  x2", entry);
    EXPECT_EQ(once, " Quest Monster Lvl:25*  x2") << aggressiveness;
    EXPECT_EQ(RebuildNpcTitle(once, entry), once) << aggressiveness;
  }
}

// An NPC table of ids and titles with the blank last row.
class TitlesFromSheetTest : public ::testing::Test {
 protected:
  void Fill(const std::vector<std::pair<std::string, std::string>>& npcs) {
    Rows rows;
    // The title goes into column 3, the column the tests expect in each change.
    for (const auto& [id, title] : npcs) rows.push_back({id, "name", "00000000", title});
    FillGrid(grid, NpcNamesKind(), rows);
  }
  // Runs both steps on the fixture's grid. A sheet row holds id, name, level, aggressiveness, text
  // after the level and text before it.
  std::vector<CellChange> Titles(const SheetRows& sheet) {
    return TitlesFromSheet(grid, NpcEntriesOfSheet(sheet, progress), progress);
  }
  // GoogleTest builds a new fixture for each test, so a grid filled in one test does not reach
  // another.
  Grid grid;
  NoProgress progress;
};

// Ids are compared as text and not as numbers: "01001" and "1001.0" have the same value as "1001"
// but match nothing, and neither does an id with a blank at either end.
TEST_F(TitlesFromSheetTest, IdsMatchOnlyTheSameText) {
  Fill({{"1001", ""}});
  struct Case {
    std::string sheetId;
    bool matches;
  };
  const Case cases[] = {
      {"1001", true}, {"1001.0", false}, {"01001", false}, {" 1001", false}, {"1001 ", false}};
  for (const Case& c : cases) {
    const std::vector<CellChange> titles = Titles({{c.sheetId, "Orc", "25", "Aggressive", "x2", ""}});
    if (!c.matches) {
      EXPECT_TRUE(titles.empty()) << "\"" << c.sheetId << "\"";
      // Leaves before titles[0] is read, which an empty vector does not have.
      continue;
    }
    ASSERT_EQ(titles.size(), 1u) << c.sheetId;
    EXPECT_EQ(titles[0].column, 3);
    EXPECT_EQ(titles[0].row, 0);
    EXPECT_EQ(titles[0].after, "Lvl:25*  x2");
  }
}

TEST_F(TitlesFromSheetTest, EveryMatchingSheetRowRebuildsTheTitleInTurn) {
  Fill({{"7", "Guard"}, {"8", "Lvl:1  keep"}, {"9", "Lvl:1  b"}});
  // Row 7 is matched twice and yields one change. "Guard" first becomes "GuardLvl:10*  first"; the
  // second pass starts from that, keeps the prefix and its one star, and gives "GuardLvl:20*
  // second". The row for 9 stops after the name, so its level is empty and the old "Lvl:1  b"
  // shrinks to "Lvl:  ".
  const std::vector<CellChange> titles = Titles({
      {"Id", "Name", "Level", "Aggro", "After", "Before"},  // a row of titles is data like the rest
      {"7", "Orc", "10", "Aggressive", "first", ""},
      {"5000", "Nobody", "1", "Passive", "", ""},
      {"9", "Imp"},  // cells missing at the end are empty
      {"7", "Orc", "20", "Passive", "second", ""},
  });
  ASSERT_EQ(titles.size(), 2u) << "row 1 has no sheet row";
  EXPECT_EQ(titles[0].row, 0);
  EXPECT_EQ(titles[0].after, "GuardLvl:20*  second") << "built from the second, the first's star carried";
  EXPECT_EQ(titles[1].row, 2);
  EXPECT_EQ(titles[1].after, "Lvl:  ");
}

TEST_F(TitlesFromSheetTest, TheLastRowIsNeverChanged) {
  Fill({{"1", "a"}});
  // The arguments are column, then row: this puts the id "2" into row 1, the blank row after the
  // one record. The sheet below has a matching row for it, so only the rule about the last row
  // keeps it out of the changes.
  grid.SetCellText(0, 1, "2");  // the last row, whatever it holds, is no record
  const std::vector<CellChange> titles = Titles({{"1", "", "3", "Passive"}, {"2", "", "4", "Passive"}});
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(titles[0].row, 0);
}

TEST_F(TitlesFromSheetTest, SheetTextsAreConvertedToCp1251) {
  Fill({{"1", ""}});
  const std::vector<CellChange> titles =
      Titles({{"1", "日本", "5", "Passive", "\xD0\x91\xD0\xBE\xD1\x81\xD1\x81"}});
  ASSERT_EQ(titles.size(), 1u) << "the name column is never used, so what it holds does not matter";
  // Four Cyrillic letters, eight bytes in UTF-8, come out as four bytes of cp1251.
  EXPECT_EQ(titles[0].after, "Lvl:5  \xC1\xEE\xF1\xF1");
}

TEST_F(TitlesFromSheetTest, TextsCp1251LacksAreRefusedWithTheirPlace) {
  Fill({{"1", ""}});
  // Columns are counted from 1, as in the message. Column 2, the name, is left out because its
  // text is not used and so cannot be refused.
  for (std::size_t column : {1u, 3u, 4u, 5u, 6u}) {
    SheetRows sheet = {{"1", "", "5", "Passive", "", ""}, {"1", "", "5", "Passive", "", ""}};
    // The second sheet row gets the bad text, so the message must say row 2. The euro sign does
    // exist in cp1251; it is the snowman that causes the refusal.
    sheet[1][column - 1] = "\xE2\x82\xAC\xE2\x98\x83";  // a snowman after the euro sign
    try {
      Titles(sheet);
      ADD_FAILURE() << "column " << column << ": not refused";
    } catch (const UserError& e) {
      // A position of 0 means that the message begins with the place, not merely that it mentions
      // it.
      EXPECT_EQ(std::string(e.what()).find("Строка 2, столбец " + std::to_string(column) + ":"), 0u)
          << e.what();
    }
  }
}

}  // namespace
}  // namespace orvanel::test
