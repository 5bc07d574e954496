/*
 * Checks how a monster table is read out of an HTML page. Monster and Page build pages in the
 * expected markup, and the tests compare the rows that come back as id, name, level and word. The
 * reader searches forward for markers and does not parse the HTML, so many cases are about where a
 * search stops or resumes: a missing word, a page cut short, a link too near the start. The last
 * test calls the reader directly to watch its progress reports.
 */
#include "tables/monster_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace orvanel::test {
namespace {

const FileKind& Kind() { return MonsterListKind(); }

// One table row of the page as the site writes it.
std::string Monster(const std::string& id, const std::string& name, bool quest, const std::string& level,
                    const std::string& word) {
  // The quest text stands after the closing link tag with a space before it, but the cell joins it
  // to the name without one: Ghost(Quest Monster).
  return "<tr><td><a href=\"monsters.php?id=" + id + "&amp;lang=en\">" + name + "</a>" +
         (quest ? " (Quest Monster)" : "") + "</td><td align=center>" + level + "</td><td>" + word +
         "</td></tr>\n";
}

// The opening tags keep the first link out of the first three bytes, where it would not be seen,
// and the closing tags keep the last monster clear of the end of the page.
std::string Page(const std::string& rows) {
  return "<html><body><table>\n" + rows + "</table></body></html>\n";
}

struct PageCase {
  const char* what;
  std::string page;
  Rows rows;
};

TEST(MonsterListRead, ListsEveryMonsterOfThePage) {
  // In the case without a word, the search from monster 1 runs past Neutral to the Passive of
  // monster 2. Reading goes on after that word, so the link of 2 is already behind and 3 is the
  // next one listed. The texts with zero bytes need explicit lengths, or they would end at the
  // zero, and their literals are split so that digits after \0 are not taken into the escape.
  const PageCase cases[] = {
      {"a quest monster",
       Page(Monster("1001", "Ghost", true, "25", "Aggressive")),
       {{"1001", "Ghost(Quest Monster)", "25", "Aggressive"}}},
      {"a passive monster",
       Page(Monster("1001", "Ghost", false, "25", "Passive")),
       {{"1001", "Ghost", "25", "Passive"}}},
      {"the level keeps at most 5 characters; an empty level cell",
       Page(Monster("1", "A", false, "123456", "Passive") + Monster("2", "B", false, "", "Aggressive")),
       {{"1", "A", "12345", "Passive"}, {"2", "B", "", "Aggressive"}}},
      {"an id followed at once by '&' is empty",
       Page(Monster("", "Nameless", false, "3", "Passive")),
       {{"", "Nameless", "3", "Passive"}}},
      {"texts are copied byte for byte, entities included",
       Page(Monster("7", "\xC2\xEE\xEB\xEA &amp; Co", false, "1", "Aggressive")),
       {{"7", "\xC2\xEE\xEB\xEA &amp; Co", "1", "Aggressive"}}},
      {"monsters in page order",
       Page(Monster("1", "A", false, "1", "Passive") + Monster("2", "B", true, "2", "Aggressive") +
            Monster("3", "C", false, "3", "Passive")),
       {{"1", "A", "1", "Passive"},
        {"2", "B(Quest Monster)", "2", "Aggressive"},
        {"3", "C", "3", "Passive"}}},
      {"a row without a word takes the next row's word and hides that row",
       Page(Monster("1", "A", false, "1", "Neutral") + Monster("2", "B", false, "2", "Passive") +
            Monster("3", "C", false, "3", "Aggressive")),
       {{"1", "A", "1", "Passive"}, {"3", "C", "3", "Aggressive"}}},
      {"zero bytes inside the id, the name and the level never enter a cell",
       Page(Monster(std::string("10\0"
                                "01",
                                5),
                    std::string("Gh\0ost", 6), false,
                    std::string("2\0"
                                "5",
                                3),
                    "Passive")),
       {{"1001", "Ghost", "25", "Passive"}}},
      {"any mix of words: each monster takes the first word after its level",
       Page(Monster("1", "A", false, "1", "Aggressive") + Monster("2", "B", false, "2", "Passive") +
            Monster("3", "C", false, "3", "Passive") + Monster("4", "D", false, "4", "Aggressive") +
            Monster("5", "E", false, "5", "Aggressive") + Monster("6", "F", false, "6", "Passive")),
       {{"1", "A", "1", "Aggressive"},
        {"2", "B", "2", "Passive"},
        {"3", "C", "3", "Passive"},
        {"4", "D", "4", "Aggressive"},
        {"5", "E", "5", "Aggressive"},
        {"6", "F", "6", "Passive"}}},
      {"markers are case-sensitive",
       Page("<tr><td><A HREF=\"monsters.php?id=1&\">A</a><td align=center>1 Passive</tr>"),
       {}},
      {"a link in the first three bytes is not seen",
       "<a href=\"monsters.php?id=1&\">A</a> <td align=center>1</td>Passive and some padding here",
       {}},
      {"a page without links", Page("<tr><td>nothing here</td></tr>"), {}},
      {"empty file", "", {}},
  };
  // Rows are compared whole, so an empty expectation means that nothing at all may be listed.
  for (const PageCase& c : cases) EXPECT_EQ(ReadRows(Kind(), T(c.page)), c.rows) << c.what;
}

TEST(MonsterListRead, AMonsterCutShortByTheEndOfThePageIsNotListed) {
  const std::string first = Monster("1001", "Ghost", false, "25", "Passive");
  const std::string page =
      "<html><body><table>\n" + first + Monster("2002", "Wolf", true, "30", "Aggressive");
  // The texts to cut at occur in the first monster too, so each search has to start at the second
  // one. Going back 10 characters takes in the whole of its link tag.
  const std::size_t second = page.find("monsters.php?id=2002");
  // Each cut ends the page right before the text given, inside the second
  // monster; every scan that reaches it stops at the end of the page.
  const std::pair<const char*, const char*> cuts[] = {
      {"inside the link marker", "ters.php"},  {"inside the id", "02&amp"},
      {"before the tag's '>'", "\">Wolf"},     {"inside the name", "lf</a>"},
      {"inside the quest text", "Monster)"},   {"before the level cell", "<td align"},
      {"inside the level cell", "=center>30"}, {"inside the level", "0</td>"},
      {"inside the word", "ssive</td>"},
  };
  for (const auto& [what, before] : cuts) {
    // For example, the cut before "lf</a>" leaves the page ending in "Wo", and the one before
    // "ssive</td>" leaves "Aggre". In every case the complete first monster must still be listed.
    const std::size_t cut = page.find(before, second - 10);
    ASSERT_NE(cut, std::string::npos) << what;
    EXPECT_EQ(ReadRows(Kind(), T(page.substr(0, cut))), (Rows{{"1001", "Ghost", "25", "Passive"}})) << what;
  }
  // Uncut, with the closing tags standing before the end bound, both are listed.
  EXPECT_EQ(ReadRows(Kind(), T(page + "</table></body></html>\n")).size(), 2u);
}

TEST(MonsterListRead, ShowsProgressInHundredsOfBytes) {
  std::string rows;
  for (int i = 0; i < 5; ++i) rows += Monster(std::to_string(i), "M", false, "1", "Passive");
  const Bytes page = T(Page(rows));
  Grid grid;
  PrepareGrid(grid, Kind());
  RecordingProgress progress;
  // Called directly because the test needs its own progress object, so the grid has to be prepared
  // for the kind by hand first.
  Kind().read(LoadBuffer(page), grid, progress);
  // Whole hundreds only: this page has 558 bytes, so (558 - 14) / 100 gives 5 and the expected
  // range is 1 to 5.
  const int high = static_cast<int>((page.size() - 14) / 100);
  EXPECT_EQ(progress.range, std::make_pair(1, high));
  // Stops before front and back are called on an empty list.
  ASSERT_FALSE(progress.steps.empty());
  EXPECT_TRUE(std::is_sorted(progress.steps.begin(), progress.steps.end()));
  // A first step of 0 is allowed although the range starts at 1.
  EXPECT_GE(progress.steps.front(), 0);
  EXPECT_LE(progress.steps.back(), high);
  EXPECT_EQ(progress.ends, 1);
  // Five monsters and the blank last row.
  EXPECT_EQ(grid.RowCount(), 6);
}

}  // namespace
}  // namespace orvanel::test
