// The command-line tool with "-" for standard input and output, and its JSON
// Lines.
#include <gtest/gtest.h>

#include <set>

#include "cli/json_lines.h"
#include "cli_run.h"
#include "editor_fakes.h"
#include "exchange/formats/csv.h"
#include "exchange/formats/workbook.h"
#include "tables/npc_names.h"
#include "test_support.h"

namespace orvanel::test {
namespace {

// Copies the bytes one for one, zeros included, so that a binary table can be handed to
// RunInProcess as input and compared with the output it caught.
std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

const Bytes kNpcs = WriteRows(NpcNamesKind(), {{"1", "a", "00000000", "t"}, {"2", "b,\xE0", "FF00FF00", ""}});
const char kNpcCsv[] = "1,a,00000000,t\n2,\"b,\xD0\xB0\",FF00FF00,\n";
const char kNpcJson[] =
    "{\"id\":\"1\",\"name\":\"a\",\"colour\":\"00000000\",\"title\":\"t\"}\n"
    "{\"id\":\"2\",\"name\":\"b,\xD0\xB0\",\"colour\":\"FF00FF00\",\"title\":\"\"}\n";

// The names --format takes, as usage errors list them.
const std::string kFormats = "xls|xlsx|ods|csv|json";

// Puts the two rows into a new folder for each test, as a table, a CSV and a JSON Lines file. Only
// the table's name gives a kind, so importing one of the sheets takes --kind or an output name
// that gives it.
class CliStreamsTest : public ::testing::Test {
 protected:
  // Has to stay the first member: the initialisers below write into it, and members are set up in
  // the order they are declared.
  TempFolder folder;
  std::string npc = folder.Write("npcname-e.dat", kNpcs);
  std::string csv = folder.Write("sheet.csv", T(kNpcCsv));
  std::string json = folder.Write("sheet.json", T(kNpcJson));
};

// Each command that reads a table or a sheet takes "-" for standard input,
// and each that writes one "-" for standard output.
TEST_F(CliStreamsTest, DashIsStandardInputAndOutput) {
  const std::string table = Text(kNpcs);
  // Export starts a CSV with a byte order mark, while dump prints the same rows without one.
  const std::string exportedCsv = kUtf8Bom + std::string(kNpcCsv);
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string out;  // what standard output must hold
  };
  // Where the output is a file, standard output must stay empty. The outputs named npcname-e need
  // no --kind: the name gives the kind, and the save adds .dat, so those cases write over the
  // fixture's table.
  const Case cases[] = {
      {{"dump", "-", "--kind", "npcname-e.dat"}, table, kNpcCsv},
      {{"dump", "-", "--kind", "npcname-e.dat", "--format", "json"}, table, kNpcJson},
      {{"dump", npc, "--format=json"}, "", kNpcJson},
      {{"resave", "-", folder.File("npcname-e")}, table, ""},
      {{"resave", npc, "-"}, "", table},
      {{"import", "-", folder.File("npcname-e"), "--format", "csv"}, kNpcCsv, ""},
      {{"import", "-", folder.File("npcname-e"), "--format", "json"}, kNpcJson, ""},
      {{"import", csv, "-", "--kind", "npcname-e.dat"}, "", table},
      {{"import", json, "-", "--kind", "npcname-e.dat"}, "", table},
      {{"export", npc, "-", "--format", "csv"}, "", exportedCsv},
      {{"export", npc, "-", "--format", "json"}, "", kNpcJson},
      {{"export", "-", folder.File("npcname-e.csv"), "--kind", "npcname-e.dat"}, table, ""},
      {{"diff", "-", npc, "--kind", "npcname-e.dat"}, table, ""},
      {{"diff", npc, "-", "--kind", "npcname-e.dat"}, table, ""},
  };
  for (const Case& c : cases) {
    const std::string what = c.args[0] + " " + c.args[1] + " " + c.args[2];
    // Some cases write to this very file, so it is put back before each run; otherwise a bad write
    // in one case would become the input of the next.
    folder.Write("npcname-e.dat", kNpcs);
    const ToolRun run = RunInProcess(c.args, c.input);
    EXPECT_EQ(run.status, 0) << what << ": " << run.err;
    EXPECT_EQ(run.out, c.out) << what;
    EXPECT_EQ(run.err, "") << what;
    EXPECT_EQ(folder.Read("npcname-e.dat"), kNpcs) << what;
  }
  EXPECT_EQ(Text(folder.Read("npcname-e.csv")), exportedCsv);
}

// Workbooks, which are read and written whole, go through the pipe too.
TEST_F(CliStreamsTest, WorkbooksGoThroughAPipe) {
  for (const char* format : {"xlsx", "xls", "csv"}) {
    const ToolRun exported = RunInProcess({"export", npc, "-", "--format", format});
    ASSERT_EQ(exported.status, 0) << format << ": " << exported.err;
    const std::string file = folder.File(std::string("npc.") + format);
    ASSERT_EQ(RunInProcess({"export", npc, file}).status, 0) << format;
    // Only the first two bytes are compared, enough to show that pipe and file get the same
    // format: PK for xlsx, which is a zip, and EF BB, the start of the byte order mark, for csv.
    EXPECT_EQ(exported.out.substr(0, 2), Text(folder.Read(std::string("npc.") + format)).substr(0, 2))
        << format;
    const ToolRun imported =
        RunInProcess({"import", "-", "-", "--format", format, "--kind", "npcname-e.dat"}, exported.out);
    EXPECT_EQ(imported.status, 0) << format << ": " << imported.err;
    EXPECT_EQ(imported.out, Text(kNpcs)) << format;
  }
}

// export names a workbook's sheet after the kind, and import without --kind
// takes the kind from it where no name gives one: through files and pipes,
// for each workbook format with sheet names.
TEST_F(CliStreamsTest, TheFirstSheetNamedAfterAKindGivesTheKind) {
  for (const char* format : {"xls", "xlsx", "ods"}) {
    const std::string book = folder.File(std::string("book.") + format);
    ASSERT_EQ(RunInProcess({"export", npc, book}).status, 0) << format;
    const ToolRun imported = RunInProcess({"import", book, folder.File("out")});
    EXPECT_EQ(imported.status, 0) << format << ": " << imported.err;
    EXPECT_EQ(folder.Read("out.dat"), kNpcs) << format;
    const ToolRun exported = RunInProcess({"export", npc, "-", "--format", format});
    const ToolRun piped = RunInProcess({"import", "-", "-", "--format", format}, exported.out);
    EXPECT_EQ(piped.status, 0) << format << ": " << piped.err;
    EXPECT_EQ(piped.out, Text(kNpcs)) << format;
  }
  // A sheet of another name gives no kind: --kind is missing, wrong usage.
  const std::string other = folder.File("other.xlsx");
  WriteWorkbook(other, *FormatOfName(other), SheetRows{{"1", "a", "00000000", ""}});
  EXPECT_EQ(FirstSheetName(other, *FormatOfName(other)), "Sheet1");
  const ToolRun unnamed = RunInProcess({"import", other, folder.File("out2")});
  EXPECT_EQ(unnamed.status, 2) << unnamed.err;
  EXPECT_NE(unnamed.err.find("задайте --kind NAME"), std::string::npos) << unnamed.err;
  EXPECT_FALSE(folder.Exists("out2.dat"));
  EXPECT_EQ(RunInProcess({"import", "-", "-", "--format", "csv"}, kNpcCsv).status, 2)
      << "a CSV has no sheet name";
}

TEST_F(CliStreamsTest, WrongUsesOfDashAndFormatAreUsageErrors) {
  // Each string is the text between "orvanel-dat: " and the pointer to --help. A dash is refused
  // where nothing tells the kind or the format, where diff would read one stream twice, and in
  // sync-titles, which takes none.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"dump", "-"}, "для «-» вместо таблицы нужен ключ --kind NAME"},
      {{"resave", "-", "-"}, "для «-» вместо таблицы нужен ключ --kind NAME"},
      {{"diff", npc, "-"}, "для «-» вместо таблицы нужен ключ --kind NAME"},
      {{"diff", "-", "-", "--kind", "npcname-e.dat"}, "«-» дан дважды: стандартный ввод читается один раз"},
      {{"import", "-", folder.File("out.dat"), "--kind", "npcname-e.dat"},
       "для «-» вместо листа нужен ключ --format " + kFormats},
      {{"export", npc, "-"}, "для «-» вместо листа нужен ключ --format " + kFormats},
      {{"export", npc, "-", "--format", "txt"},
       "--format: «txt» — неизвестный формат; известные: " + kFormats},
      {{"export", npc, folder.File("a.xlsx"), "--format", "csv"},
       "«" + folder.File("a.xlsx") + "»: --format csv задаёт другой формат, чем имя файла"},
      {{"dump", npc, "--format", "xlsx"}, "dump: --format «xlsx» — нужно csv или json"},
      {{"resave", npc, folder.File("out"), "--format", "csv"}, "resave: ключ --format здесь не нужен"},
      {{"sync-titles", npc, "-", folder.File("out")}, "sync-titles: «-» вместо файла здесь не берётся"},
  };
  for (const auto& [args, says] : cases) {
    // Each case gets a valid table as input, so a refusal comes from the words and not from an
    // empty stream.
    const ToolRun run = RunInProcess(args, Text(kNpcs));
    EXPECT_EQ(run.status, 2) << says;
    EXPECT_EQ(run.err, "orvanel-dat: " + says + "\nподробнее: orvanel-dat --help\n");
    EXPECT_EQ(run.out, "") << says;
  }
  // Stands for three cases: import names out.dat itself, while resave and sync-titles name "out",
  // to which a save would add .dat.
  EXPECT_FALSE(folder.Exists("out.dat"));
  EXPECT_FALSE(folder.Exists("a.xlsx"));
}

// Failures on standard input name it; nothing is written.
TEST_F(CliStreamsTest, AFailureOnStandardInputNamesIt) {
  const std::string out = folder.File("out.dat");
  // One bad input for each way of reading: an id that is no number, bytes that are no workbook,
  // and a JSON value that is a number instead of a string.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"import", "-", out, "--kind", "npcname-e.dat", "--format", "csv"}, "x,a,00000000,\n"},
      {{"import", "-", out, "--kind", "npcname-e.dat", "--format", "xlsx"}, "not a workbook"},
      {{"import", "-", out, "--kind", "npcname-e.dat", "--format", "json"}, "{\"Id\":1}\n"},
  };
  for (const auto& [args, input] : cases) {
    const ToolRun run = RunInProcess(args, input);
    ExpectOneLineNaming(run, "стандартный ввод", args.back());
  }
  EXPECT_FALSE(folder.Exists("out.dat"));
}

// An input that gives no table row is refused, whatever its format and
// whether it is a file or standard input (an empty pipe from a producer that
// died): the table it would make is an empty one.
TEST_F(CliStreamsTest, NothingToImportIsRefusedForEveryFormatAndWayIn) {
  const std::string out = folder.File("out.dat");
  const std::pair<const char*, std::string> inputs[] = {
      {"csv", ""}, {"csv", "\n\n"}, {"json", ""}, {"json", "\n"}, {"json", " \t\r\n\n  \n"},
  };
  for (const auto& [format, input] : inputs) {
    const std::string what = std::string(format) + " «" + input + "»";
    const std::string sheet = folder.Write(std::string("empty.") + format, T(input));
    for (const bool piped : {false, true}) {
      const std::vector<std::string> args =
          piped ? std::vector<std::string>{"import", "-", out, "--kind", "npcname-e.dat", "--format", format}
                : std::vector<std::string>{"import", sheet, out, "--kind", "npcname-e.dat"};
      const ToolRun run = RunInProcess(args, piped ? input : "");
      ExpectOneLineNaming(run, piped ? "стандартный ввод" : sheet, what);
      EXPECT_NE(run.err.find("в листе нет ни одной строки таблицы"), std::string::npos)
          << what << ": " << run.err;
      EXPECT_FALSE(folder.Exists("out.dat")) << what << (piped ? ", piped" : "");
    }
  }
}

TEST_F(CliStreamsTest, JsonLinesThatCannotBeTakenNameTheLine) {
  // Lines and characters are counted from 1. The ten characters of {"Id":"1", are good so far, and
  // the fault is at 11; after the whole object and a space, the second brace is character 12; the
  // byte FF, which is not UTF-8, stands at 8. A line that starts with an array is refused as no
  // object, not as broken JSON, although its brackets are never closed.
  const std::pair<std::string, std::string> cases[] = {
      {"{\"Id\":\"1\"}\n{\"Id\":5}\n", "Строка 2, столбец «Id»: значение должно быть строкой."},
      {"{\"Id\":null}\n", "Строка 1, столбец «Id»: значение должно быть строкой."},
      {"{\"Id\":[\"1\"]}\n", "Строка 1, столбец «Id»: значение должно быть строкой."},
      {"{\"Id\":{\"a\":\"1\"}}\n", "Строка 1, столбец «Id»: значение должно быть строкой."},
      {"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\n", "Строка 1: нужен объект JSON, по строке на запись."},
      {"\"1\"\n", "Строка 1: нужен объект JSON, по строке на запись."},
      {"{\"Id\":\"1\",\"x\":\"2\"}\n", "Строка 1: в таблице «npcname-e.dat» нет столбца \"x\"."},
      {"{\"Id\":\"1\",\"Id\":\"2\"}\n", "Строка 1: столбец \"Id\" дан дважды."},
      {"{\"Id\":\"1\",\n", "Строка 1, знак 11: это не JSON."},
      {"{\"Id\":\"1\"} {}\n", "Строка 1, знак 12: это не JSON."},
      {"{\"Id\":\"\xFF\"}\n", "Строка 1, знак 8: это не JSON."},
      {"{\"Id\":\"1\"}\n\n{\"Id\":\"2\"}\n", "Строка 2: пустая строка между записями."},
      {"{\"Название\":\"\xE2\x98\x83\"}\n",
       "Строка 1, столбец «Название»: текст содержит символ «☃» (U+2603)"},
      {"{\"Id\":\"1\",\"Цвет\":\"00000000\"}\n{\"Id\":\"x\",\"Цвет\":\"00000000\"}\n",
       "Строка 2, столбец «Id»: «x»"},
  };
  for (const auto& [input, says] : cases) {
    const ToolRun run = RunInProcess(
        {"import", "-", folder.File("out.dat"), "--kind", "npcname-e.dat", "--format", "json"}, input);
    ExpectOneLineNaming(run, "стандартный ввод", says);
    // Searched for, not compared whole, because the line starts with the name of the input.
    EXPECT_NE(run.err.find(says), std::string::npos) << run.err;
  }
  EXPECT_FALSE(folder.Exists("out.dat"));
  // Members left out are empty cells; blank lines at the end and CRLF are taken.
  const ToolRun run = RunInProcess({"import", "-", "-", "--kind", "npcname-e.dat", "--format", "json"},
                                   "{\"Цвет\":\"00000001\",\"Id\":\"7\"}\r\n\n \n");
  // Members are placed by name, not by order: "Цвет" stands before "Id" here, yet each value lands
  // in its own column. A line that holds one space counts as blank.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, Text(WriteRows(NpcNamesKind(), {{"7", "", "00000001", ""}})));
}

// Every column of every kind has a member name of its own.
TEST(JsonKeysTest, EveryColumnHasItsOwnName) {
  for (const FileKind* kind : AllFileKinds()) {
    const std::vector<std::string> keys = JsonKeys(*kind);
    // A name used twice would go into the set once and make it smaller than the number of columns.
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), kind->columns.size()) << kind->fileName;
    for (std::size_t c = 0; c < keys.size(); ++c)
      if (!kind->columns[c].title.empty()) {
        // Checked as a prefix because a title used by several columns gets the column number
        // added, as in the skillgrp.dat names below.
        EXPECT_EQ(keys[c].rfind(kind->columns[c].title, 0), 0u) << keys[c];
      }
  }
  const std::vector<std::string> groups = JsonKeys(*FindFileKind("skillgrp.dat"));
  // The index counts from 0 and the number in the name from 1, so index 8 says column 9.
  EXPECT_EQ(groups[8], "дл (столбец 9)");
  EXPECT_EQ(groups[10], "дл (столбец 11)");
  EXPECT_EQ(JsonKeys(*FindFileKind("actionname-e.dat"))[2], "столбец 3");
}

// Under English the members are named in English, as uniquely; lines of
// either language import the same.
TEST(JsonKeysTest, EnglishNamesAreTheirOwnAndEitherLanguageImports) {
  for (const FileKind* kind : AllFileKinds()) {
    const std::vector<std::string> keys = JsonKeys(*kind, UiLanguage::English);
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), kind->columns.size()) << kind->fileName;
  }
  EXPECT_EQ(JsonKeys(*FindFileKind("skillgrp.dat"), UiLanguage::English)[8], "len (column 9)");
  EXPECT_EQ(JsonKeys(*FindFileKind("npcname-e.dat"), UiLanguage::English),
            (std::vector<std::string>{"Id", "Name", "Colour", "Nick"}));
  const std::string expected = Text(WriteRows(NpcNamesKind(), {{"7", "x", "00000001", ""}}));
  for (const std::string& line : {std::string("{\"Цвет\":\"00000001\",\"Id\":\"7\",\"Название\":\"x\"}"),
                                  std::string("{\"Colour\":\"00000001\",\"Id\":\"7\",\"Name\":\"x\"}")}) {
    const ToolRun run =
        RunInProcess({"import", "-", "-", "--kind", "npcname-e.dat", "--format", "json"}, line + "\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, expected) << line;
  }
  const ToolRun english =
      RunInProcess({"dump", "-", "--kind", "npcname-e.dat", "--format", "json", "--lang", "en"}, expected);
  EXPECT_EQ(english.out, "{\"id\":\"7\",\"name\":\"x\",\"colour\":\"00000001\",\"title\":\"\"}\n")
      << english.err;
}

}  // namespace
}  // namespace orvanel::test
