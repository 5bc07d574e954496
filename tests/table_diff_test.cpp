#include "shell/table_diff.h"

#include <gtest/gtest.h>

#include "cli_run.h"
#include "editor_fakes.h"
#include "tables/npc_names.h"
#include "test_support.h"

namespace orvanel::test {
namespace {

const FileKind& Kind() { return NpcNamesKind(); }

// An NPC row: id, name, colour and title.
std::vector<std::string> Npc(const std::string& id, const std::string& name, const std::string& title = "") {
  // The colour in column 2 is the same in every row, so only columns 0, 1 and 3 can show up as
  // changed.
  return {id, name, "00000000", title};
}

// A change as text: "+2", "-0" or "~1:0 3" (row, then the changed columns).
std::vector<std::string> Describe(const std::vector<RowChange>& changes) {
  std::vector<std::string> described;
  for (const RowChange& change : changes) {
    std::string text = change.kind == RowDifference::Added     ? "+"
                       : change.kind == RowDifference::Changed ? "~"
                                                               : "-";
    text += std::to_string(change.row);
    for (std::size_t i = 0; i < change.changedColumns.size(); ++i)
      text += (i == 0 ? ":" : " ") + std::to_string(change.changedColumns[i]);
    described.push_back(text);
  }
  return described;
}

// By position, ids are compared like other cells: 1, 2, 3 against 2, 2 gives "~0:0 1" for the
// first pair, nothing for the equal second pair, and "-2" for the row left over.
TEST(TableDiffTest, MatchesRowsByColumnZeroWhenItIsUniqueElseByPosition) {
  struct Case {
    const char* what;
    Rows before, after;
    std::vector<std::string> changes;
  };
  // In the moved rows case, id 3 only changed its place and is not reported. Id 4 is new at row 1,
  // id 1 at row 2 has another name and title, and id 2, row 1 of the first table, is gone: "+1",
  // "~2:1 3", "-1".
  const Case cases[] = {
      {"equal tables", {Npc("1", "a"), Npc("2", "b")}, {Npc("1", "a"), Npc("2", "b")}, {}},
      {"two empty tables", {}, {}, {}},
      {"rows moved, added, changed and removed, matched by id",
       {Npc("1", "a"), Npc("2", "b"), Npc("3", "c")},
       {Npc("3", "c"), Npc("4", "d"), Npc("1", "a2", "t")},
       {"+1", "~2:1 3", "-1"}},
      {"a changed id is a row removed and a row added",
       {Npc("1", "a"), Npc("2", "b")},
       {Npc("1", "a"), Npc("7", "b")},
       {"+1", "-1"}},
      {"an id twice in the first table: by position",
       {Npc("1", "a"), Npc("1", "b")},
       {Npc("1", "a"), Npc("1", "c"), Npc("5", "e")},
       {"~1:1", "+2"}},
      {"an id twice in the second table: by position",
       {Npc("1", "a"), Npc("2", "b"), Npc("3", "c")},
       {Npc("2", "b"), Npc("2", "b")},
       {"~0:0 1", "-2"}},
      {"everything new", {}, {Npc("1", "a"), Npc("2", "b")}, {"+0", "+1"}},
      {"everything gone", {Npc("1", "a"), Npc("2", "b")}, {}, {"-0", "-1"}},
      {"empty ids are keys too", {Npc("", "a")}, {Npc("", "b"), Npc("1", "a")}, {"~0:1", "+1"}},
      {"ids rising in both tables (9 before 10), rows added and removed between them",
       {Npc("1", "a"), Npc("2", "b"), Npc("3", "c"), Npc("9", "i"), Npc("10", "j")},
       {Npc("1", "a"), Npc("3", "c2"), Npc("4", "d"), Npc("10", "j"), Npc("11", "k")},
       {"~1:1", "+2", "+4", "-1", "-3"}},
      {"ids rising in one table only",
       {Npc("9", "i"), Npc("10", "j"), Npc("11", "k")},
       {Npc("10", "j"), Npc("9", "i2"), Npc("12", "l")},
       {"~1:1", "+2", "-2"}},
      {"ids in byte order but not rising by length",
       {Npc("10", "j"), Npc("9", "i")},
       {Npc("10", "j2"), Npc("11", "k"), Npc("9", "i")},
       {"~0:1", "+1"}},
      {"rising ids with one twice in the second table: by position",
       {Npc("1", "a"), Npc("2", "b")},
       {Npc("1", "a"), Npc("2", "b"), Npc("2", "c")},
       {"+2"}},
  };
  for (const Case& c : cases) {
    Grid before, after;
    FillGrid(before, Kind(), c.before);
    FillGrid(after, Kind(), c.after);
    EXPECT_EQ(Describe(DiffTables(before, after, 4)), c.changes) << c.what;
  }
}

TEST(TableDiffTest, MatchesManyRowsInAnotherOrderByKey) {
  // Enough rows that keys share slots of the index and rows leave their
  // positions: the second table holds the first's rows backwards, less one
  // and with one changed.
  constexpr int kRows = 5000;
  Rows before, after;
  for (int i = 0; i < kRows; ++i) before.push_back(Npc(std::to_string(i), "n" + std::to_string(i)));
  for (int i = kRows - 1; i >= 0; --i)
    if (i != 10) after.push_back(Npc(std::to_string(i), i == 4000 ? "changed" : "n" + std::to_string(i)));
  Grid beforeGrid, afterGrid;
  FillGrid(beforeGrid, Kind(), before);
  FillGrid(afterGrid, Kind(), after);
  // Id 4999 stands at row 0 of the second table, so id 4000 stands at row 999. The missing id 10
  // would come after it and does not shift it. The rows that merely moved must give no change.
  EXPECT_EQ(Describe(DiffTables(beforeGrid, afterGrid, 4)),
            (std::vector<std::string>{"~" + std::to_string(kRows - 1 - 4000) + ":1", "-10"}));
}

TEST(TableDiffTest, MatchesManyRowsOfRisingIdsInOneWalk) {
  // Every seventh row of the first table gone from the second, rows with
  // new ids between the others, one changed.
  constexpr int kRows = 5000;
  Rows before, after;
  // Removed rows are gathered apart because they are listed after all the others, though the loop
  // meets them in between.
  std::vector<std::string> expected, removed;
  for (int i = 0; i < kRows; ++i) {
    // Even ids leave the odd ones free: a new row with id 2 * i + 1 fits between its neighbours
    // and the ids keep rising in both tables.
    const std::string id = std::to_string(2 * i);
    before.push_back(Npc(id, "n" + id));
    if (i % 7 == 3) {
      removed.push_back("-" + std::to_string(i));
      continue;
    }
    // The size before the push is the index the row is about to get. Row 1234 is sure to be there,
    // as 1234 % 7 is 2 and not 3.
    if (i == 1234) expected.push_back("~" + std::to_string(after.size()) + ":1");
    after.push_back(Npc(id, i == 1234 ? "changed" : "n" + id));
    // Rows dropped above never get here, so 500 and 4000, which both leave 3 when divided by 7,
    // add no new row. For i = 0 the new row is "+1", right behind id 0.
    if (i % 500 == 0) {
      expected.push_back("+" + std::to_string(after.size()));
      after.push_back(Npc(std::to_string(2 * i + 1), "new"));
    }
  }
  expected.insert(expected.end(), removed.begin(), removed.end());
  Grid beforeGrid, afterGrid;
  FillGrid(beforeGrid, Kind(), before);
  FillGrid(afterGrid, Kind(), after);
  EXPECT_EQ(Describe(DiffTables(beforeGrid, afterGrid, 4)), expected);
}

ToolRun Diff(const std::vector<std::string>& args) {
  std::vector<std::string> all{"diff"};
  all.insert(all.end(), args.begin(), args.end());
  return RunInProcess(all);
}

class DiffCommandTest : public ::testing::Test {
 protected:
  // Writes rows as an NPC table whatever the name says, so a test can choose name and content
  // separately. The result serves as the path argument of the command.
  std::string Table(const std::string& name, const Rows& rows) {
    return folder.Write(name, WriteRows(Kind(), rows));
  }

  // Must stay declared ahead of before, whose initializer already writes into this folder; members
  // are initialized in the order of declaration.
  TempFolder folder;
  std::string before = Table("before.dat", {Npc("1", "a"), Npc("2", "b,c"), Npc("3", "c")});
};

TEST_F(DiffCommandTest, PrintsNewChangedAndRemovedRowsAndExitsWithOne) {
  const std::string after = Table("after.dat", {Npc("3", "c"), Npc("4", "d"), Npc("1", "\xE0\"", "t")});
  // The kind has to be named, because before.dat is not the file name of a kind;
  // TroubleExitsWithTwo shows the refusal without it.
  const ToolRun run = Diff({before, after, "--kind", "npcname-e.dat"});
  EXPECT_EQ(run.status, 1) << run.err;
  // The byte E0 of the table comes out as the two UTF-8 bytes D0 B0. A text with a comma or a
  // quote is quoted, with inner quotes doubled, and a changed row ends in one more field listing
  // its changed columns.
  EXPECT_EQ(run.out,
            "+,4,d,00000000,\n"
            "~,1,\"\xD0\xB0\"\"\",00000000,t,1 3\n"
            "-,2,\"b,c\",00000000,\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(DiffCommandTest, EqualTablesPrintNothingAndExitWithZero) {
  const std::string same = Table("same.dat", {Npc("1", "a"), Npc("2", "b,c"), Npc("3", "c")});
  // The kind is given here in one argument with an equals sign, which must work like the
  // two-argument form above.
  const ToolRun run = Diff({before, same, "--kind=npcname-e.dat"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
}

TEST_F(DiffCommandTest, TroubleExitsWithTwo) {
  const std::string npc = Table("npcname-e.dat", {Npc("1", "a")});
  // Holds the same bytes as the NPC file, so only the name sets the two apart.
  const std::string skills = folder.Write("skillname-e.dat", WriteRows(Kind(), {Npc("1", "a")}));
  const std::vector<std::vector<std::string>> cases = {
      {npc, skills},                                                 // two kinds
      {before, folder.File("gone.dat"), "--kind", "npcname-e.dat"},  // a missing file
      {npc, before},                                                 // a name of no kind
      {npc},                                                         // wrong usage
      {npc, npc, npc},
  };
  for (const auto& args : cases) {
    const ToolRun run = Diff(args);
    // Status 2 keeps trouble apart from 1, which means that the tables differ. Output must stay
    // empty, so that a failed run cannot be taken for a list of changes.
    EXPECT_EQ(run.status, 2) << args.back() << ": " << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(run.err.empty());
  }
}

}  // namespace
}  // namespace orvanel::test
