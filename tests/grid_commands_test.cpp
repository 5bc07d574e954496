// Clipboard text as spreadsheet programs write it, case folding for the
// search and the filter, and the cells a paste or a row deletion touches.
#include "shell/grid_commands.h"

#include <gtest/gtest.h>

#include "shell/user_error.h"
#include "tables/cell_encoding.h"
#include "tables/unicode.h"
#include "test_support.h"

namespace orvanel::test {
namespace {

// The Grid's cells hold cp1251 while the literals here are UTF-8, so both sides of a comparison
// are converted first. A literal with a character that cp1251 lacks has no value to take, and the
// test using it fails.
std::string W(const char* utf8) { return Utf8ToCp1251(utf8).value(); }

// A last line end closes its row and opens no further one, and empty text gives no rows at all
// rather than one row with an empty cell.
TEST(TsvTest, DecodesWhatSpreadsheetProgramsPutOnTheClipboard) {
  struct Case {
    const char* name;
    std::string text;
    TextRows rows;
  };
  const Case cases[] = {
      {"CR LF rows, last line end given", "a\tb\r\nc\td\r\n", {{"a", "b"}, {"c", "d"}}},
      {"LF rows, no last line end", "a\tb\nc\td", {{"a", "b"}, {"c", "d"}}},
      {"empty cells at both ends", "\tx\t\r\n", {{"", "x", ""}}},
      {"a quoted cell holds tabs, line breaks and doubled quotes",
       "\"1\t2\r\n3 \"\"q\"\"\"\tz\r\n",
       {{"1\t2\r\n3 \"q\"", "z"}}},
      {"a quote inside a cell is literal", "5\" disk\tb\r\n", {{"5\" disk", "b"}}},
      {"an unclosed quote is literal to the end of the cell", "\"open\tb", {{"\"open", "b"}}},
      {"one cell", "alone", {{"alone"}}},
      {"nothing", "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeTsv(c.text), c.rows) << c.name;
}

// A cell is quoted only if it holds a tab, a line break or a quote; inside, quotes are doubled. So
// "quoted" with its own two quotes, 8 characters, is written with 12.
TEST(TsvTest, EncodedCellsComeBackTheSame) {
  const TextRows rows = {{"plain", "", "tab\there"}, {"two\r\nlines", "\"quoted\"", "end\n"}};
  const std::string text = EncodeTsv(rows);
  EXPECT_EQ(text, "plain\t\t\"tab\there\"\r\n\"two\r\nlines\"\t\"\"\"quoted\"\"\"\t\"end\n\"\r\n");
  EXPECT_EQ(DecodeTsv(text), rows);
}

// Each case holds in a cp1251 cell where cp1251 has its characters, and in
// a UTF-16 cell always.
TEST(TextMatchTest, IgnoringCaseFoldsLatinGreekAndCyrillicLettersOnly) {
  struct Case {
    const char* needle;
    const char* cell;
    bool ignoringCase;
    bool matchingCase;
  };
  const Case cases[] = {
      {"гоблин", "Гоблин", true, false},
      {"ГОБЛИН", "гоблин-вождь", true, false},
      {"ёж", "ЁЖ", true, false},
      {"Ёж", "ёж", true, false},
      {"ЇЄЎІЅЈ", "їєўіѕј", true, false},
      {"ЂЃЉЊЌЋЏҐ", "ђѓљњќћџґ", true, false},
      {"abc", "xABCx", true, false},
      {"е", "ё", false, false},
      {"№", "№", true, true},
      {"Гоблин", "Гоблин", true, true},
      {"é", "CAFÉ", true, false},
      {"łódź", "ŁÓDŹ", true, false},
      {"ÿ", "Ÿ", true, false},
      {"ΣΟΦΊΑ", "σοφία", true, false},
      {"Ӂ", "ӂ", true, false},
      {"i", "İ", false, false},
      {"ß", "SS", false, false},
  };
  for (const Case& c : cases) {
    for (const TextEncoding encoding : {TextEncoding::Cp1251, TextEncoding::Utf16}) {
      const auto cell = TextToCell(encoding, c.cell);
      if (!cell) continue;
      const char* name = encoding == TextEncoding::Cp1251 ? " (cp1251)" : " (UTF-16)";
      EXPECT_EQ(TextMatcher(c.needle, false).Contains(*cell, encoding), c.ignoringCase)
          << c.needle << " in " << c.cell << name;
      EXPECT_EQ(TextMatcher(c.needle, true).Contains(*cell, encoding), c.matchingCase)
          << c.needle << " in " << c.cell << name;
    }
  }
  // A decomposed letter is not its precomposed one in a UTF-16 cell (a
  // cp1251 cell holds it joined).
  EXPECT_FALSE(TextMatcher("и\u0306", false).Contains("Й", TextEncoding::Utf16));
  EXPECT_TRUE(TextMatcher("и\u0306", false).Contains(W("Й"), TextEncoding::Cp1251));
  // A text cp1251 lacks is in no cp1251 cell, whatever the cell's bytes.
  EXPECT_FALSE(TextMatcher("é", false).Contains("\xC3\xA9", TextEncoding::Cp1251));
}

TEST(TextMatchTest, ReplacesEveryMatchAndCountsThem) {
  int count = 0;
  EXPECT_EQ(TextMatcher("ГОБ", false).ReplaceAll(W("гоб и Гоблин"), TextEncoding::Cp1251, W("орк"), count),
            W("орк и орклин"));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(TextMatcher("ГОБ", false).ReplaceAll("гоб и Гоблин", TextEncoding::Utf16, "ørk", count),
            "ørk и ørkлин");
  EXPECT_EQ(count, 2);
  EXPECT_EQ(TextMatcher("aa", true).ReplaceAll("aaaa", TextEncoding::Cp1251, "a", count), "aa");
  EXPECT_EQ(count, 2) << "matches do not overlap";
}

class GridCommandsTest : public ::testing::Test {
 protected:
  // Four records fill rows 0 to 3; row 4 is the blank last row, which the tests below expect to be
  // left alone.
  GridCommandsTest() {
    FillGrid(grid, *FindFileKind("obscene-e.dat"), {{"1", "a"}, {"2", "b"}, {"3", "c"}, {"4", "d"}});
  }
  Grid grid;
};

// Positions are column, then row. With the extra "b" the matches are (1,1) and (0,3), so a search
// down from (0,3) must pass the end to reach (1,1). The start (-1,-1) lies before the first cell.
TEST_F(GridCommandsTest, FindCellGoesRoundOnceInEitherDirection) {
  const TextMatcher matcher("b", true);
  grid.SetCellText(0, 3, "b");
  const std::vector<int> columns = {0, 1};
  struct Case {
    CellPos from;
    bool up;
    CellPos found;
    bool wrapped;
  };
  const Case cases[] = {
      {{-1, -1}, false, {1, 1}, false}, {{1, 1}, false, {0, 3}, false}, {{0, 3}, false, {1, 1}, true},
      {{0, 3}, true, {1, 1}, false},    {{1, 1}, true, {0, 3}, true},
  };
  for (const Case& c : cases) {
    const auto found = FindCell(grid, columns, matcher, c.from, c.up);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->cell, c.found) << c.from.column << "," << c.from.row << (c.up ? " up" : " down");
    EXPECT_EQ(found->wrapped, c.wrapped);
  }
  // With no match the search ends after its round and gives an empty result.
  EXPECT_FALSE(FindCell(grid, columns, TextMatcher("zz", true), {0, 0}, false));
}

TEST_F(GridCommandsTest, APasteIsCutAtTheLastColumnAndTheLastRecordRow) {
  // Three rows of three cells are pasted at rows 2 to 4 of column 1 alone: y and z have no column,
  // and "s" would fall on the blank row 4, which leaves x and p.
  const auto changes = PasteChanges(grid, "x\ty\tz\r\np\tq\tr\r\ns\tt\tu\r\n", {2, 3, 4}, {1});
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].row, 2);
  EXPECT_EQ(changes[0].after, "x");
  EXPECT_EQ(changes[1].row, 3);
  EXPECT_EQ(changes[1].after, "p");
  // One cell that cp1251 cannot hold refuses the whole paste, the good "ok" included.
  EXPECT_THROW(PasteChanges(grid, "ok\r\n日本\r\n", {0, 1}, {0, 1}), UserError);

  // LibreOffice leaves out the empty cells at a row's end: still a rectangle.
  const auto ragged = PasteChanges(grid, "5\tx\n6\n", {0, 1}, {0, 1});
  ASSERT_EQ(ragged.size(), 4u);
  EXPECT_EQ(ragged[3].column, 1);
  EXPECT_EQ(ragged[3].row, 1);
  // The missing cell counts as an empty one, so this change clears the "b" that stood there.
  EXPECT_EQ(ragged[3].after, "");
}

TEST_F(GridCommandsTest, RemovedRowsComeBackWithTheirCellsButTheBlankLastRowStays) {
  // The rows come unsorted, with 1 given twice and the blank row 4 among them. The edit keeps 1
  // and 3, sorted, as numbered before the removal.
  const GridEdit edit = RemoveRows(grid, {3, 1, 4, 1});
  EXPECT_EQ(edit.rows, (std::vector<int>{1, 3}));
  EXPECT_EQ(RowsOf(grid), (Rows{{"1", "a"}, {"3", "c"}}));
  RestoreRows(grid, edit);
  EXPECT_EQ(RowsOf(grid), (Rows{{"1", "a"}, {"2", "b"}, {"3", "c"}, {"4", "d"}}));
  EXPECT_EQ(grid.RowCount(), 5);
}

}  // namespace
}  // namespace orvanel::test
