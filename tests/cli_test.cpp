#include "cli/cli.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "editor_fakes.h"
#include "exchange/csv.h"
#include "test_support.h"

namespace orvanel::test {
namespace {

const Bytes kNpcFile = DatFile(Cat({Dword(10), B({3, 'a', ',', 0}), B({0}), Dword(0xFF00FF00),
                                    Dword(0xFFFFFFFF), B({0}), B({4, '"', 0xC0, '\n', 0}), Dword(1)}),
                               2);

struct CliRun {
  int status;
  std::string out, err;
};

CliRun Cli(std::vector<std::string> args) {
  std::ostringstream out, err;
  int status = RunCli(args, out, err, false);
  return {status, out.str(), err.str()};
}

class CliTest : public ::testing::Test {
 protected:
  TempFolder folder;
  std::string npc = folder.Write("npcname-e.dat", kNpcFile);
};

TEST_F(CliTest, DumpPrintsEveryRowAsCsv) {
  CliRun run = Cli({"dump", npc});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "10,\"a,\",FF00FF00,\n-1,,00000001,\"\"\"\xD0\x90\n\"\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(CliTest, ResaveAndImportGiveBackTheSameBytes) {
  EXPECT_EQ(Cli({"resave", npc, folder.File("copy")}).status, 0);
  EXPECT_EQ(folder.Read("copy.dat"), kNpcFile);

  const std::string csv = folder.Write("sheet.csv", T(kUtf8Bom + Cli({"dump", npc}).out));
  CliRun run = Cli({"import", csv, folder.File("imported.dat"), "--kind", "npcname-e.dat"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(folder.Read("imported.dat"), kNpcFile);
}

TEST_F(CliTest, KindOptionOverridesTheFileName) {
  const std::string other = folder.Write("table.bin", kNpcFile);
  EXPECT_EQ(Cli({"dump", other, "--kind", "npcname-e.dat"}).out, Cli({"dump", npc}).out);
  EXPECT_EQ(Cli({"dump", other}).status, 1);
}

TEST_F(CliTest, BadInputFailsWithOneLineAndWritesNothing) {
  struct Case {
    const char* what;
    std::string csv;
    std::string says;
  };
  const Case cases[] = {
      {"bad id", "1,a,00000000,\nx2,b,00000000,\n", "Строка 2, столбец «Id»: «x2»"},
      {"short colour", "1,a,FFFF,\n", "Строка 1, столбец «Цвет»: «FFFF»"},
      {"too many fields", "1,a,00000000,t,extra\n", "Строка 1: полей 5"},
      {"character cp1251 lacks", "1,日本,00000000,\n", "Строка 1, столбец «Название»"},
      {"open quote", "1,\"a,00000000,\n", "кавычка"},
  };
  for (const Case& c : cases) {
    const std::string sheet = folder.Write("bad.csv", T(c.csv));
    CliRun run = Cli({"import", sheet, folder.File("out.dat"), "--kind", "npcname-e.dat"});
    EXPECT_EQ(run.status, 1) << c.what;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.what << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.what;
    EXPECT_FALSE(folder.Exists("out.dat")) << c.what;
  }
}

TEST_F(CliTest, WrongUsageExitsWithTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {}, {"frobnicate"}, {"dump"}, {"dump", npc, "extra"}, {"import", npc, "out"}, {"dump", npc, "--kind"},
  };
  for (const auto& args : cases) {
    CliRun run = Cli(args);
    EXPECT_EQ(run.status, 2) << (args.empty() ? "" : args[0]);
    EXPECT_NE(run.err.find("usage:"), std::string::npos);
  }
}

TEST_F(CliTest, TheProgramReportsItsStatus) {
  const std::string tool = ORVANEL_CLI_PATH;
  EXPECT_EQ(std::system((tool + " dump '" + npc + "' > /dev/null").c_str()), 0);
  EXPECT_NE(std::system((tool + " dump '" + folder.File("missing/npcname-e.dat") + "' 2> /dev/null").c_str()),
            0);
}

TEST(CsvTest, QuotesOnlyWhatNeedsIt) {
  EXPECT_EQ(CsvLine({"plain", "a,b", "say \"hi\"", "two\nlines", "cr\r", ""}),
            "plain,\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\"cr\r\",\n");
}

TEST(CsvTest, ParsesQuotesLineEndsAndBom) {
  const std::vector<CsvRow> rows =
      ParseCsv(std::string(kUtf8Bom) + "a,\"b,\"\"c\"\"\"\r\n\"x\ny\",\n,\nlast");
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], (CsvRow{"a", "b,\"c\""}));
  EXPECT_EQ(rows[1], (CsvRow{"x\ny", ""}));
  EXPECT_EQ(rows[2], (CsvRow{"", ""}));
  EXPECT_EQ(rows[3], (CsvRow{"last"}));
}

}  // namespace
}  // namespace orvanel::test
