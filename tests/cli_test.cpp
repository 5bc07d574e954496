#include "cli/cli.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "cli_run.h"
#include "editor_fakes.h"
#include "exchange/formats/csv.h"
#include "exchange/formats/workbook.h"
#include "test_support.h"

namespace orvanel::test {
namespace {

// Written out byte by byte, so that the reader and the writer are both held to known bytes. A
// string is a length that counts the closing zero, then the text: 3, 'a', ',', 0; an empty one is
// a single 0. In the file the title comes before the colour, in a sheet after it. The records hold
// cells that are hard to carry: a comma, a quote, a line break, a cp1251 letter, empty texts and
// the id FFFFFFFF, which prints as -1.
const Bytes kNpcFile = DatFile(Cat({Dword(10), B({3, 'a', ',', 0}), B({0}), Dword(0xFF00FF00),
                                    Dword(0xFFFFFFFF), B({0}), B({4, '"', 0xC0, '\n', 0}), Dword(1)}),
                               2);

ToolRun Cli(const std::vector<std::string>& args) { return RunInProcess(args); }

class CliTest : public ::testing::Test {
 protected:
  TempFolder folder;
  std::string npc = folder.Write("npcname-e.dat", kNpcFile);
};

TEST_F(CliTest, DumpPrintsEveryRowAsCsv) {
  ToolRun run = Cli({"dump", npc});
  EXPECT_EQ(run.status, 0) << run.err;
  // The title of the second record is a quote, the byte C0 and a line break. In CSV the quote is
  // doubled, C0 becomes D0 90 in UTF-8 and the cell is put in quotes, so the row runs over two
  // lines.
  EXPECT_EQ(run.out, "10,\"a,\",FF00FF00,\n-1,,00000001,\"\"\"\xD0\x90\n\"\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(CliTest, ResaveAndImportGiveBackTheSameBytes) {
  EXPECT_EQ(Cli({"resave", npc, folder.File("copy")}).status, 0);
  EXPECT_EQ(folder.Read("copy.dat"), kNpcFile);

  // dump prints no byte order mark; one is put in front so that import has to take a sheet that
  // starts as an exported one does.
  const std::string csv = folder.Write("sheet.csv", T(kUtf8Bom + Cli({"dump", npc}).out));
  ToolRun run = Cli({"import", csv, folder.File("imported.dat"), "--kind", "npcname-e.dat"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(folder.Read("imported.dat"), kNpcFile);
}

TEST_F(CliTest, KindOptionOverridesTheFileName) {
  const std::string other = folder.Write("table.bin", kNpcFile);
  EXPECT_EQ(Cli({"dump", other, "--kind", "npcname-e.dat"}).out, Cli({"dump", npc}).out);
  // The name table.bin gives no kind and dump has no output name to ask, so without --kind it
  // fails.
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
      {"an empty sheet", "", "в листе нет ни одной строки таблицы"},
      {"a header only", "Id,Название,Цвет,Ник\n", "в листе нет ни одной строки таблицы"},
      {"commas only", ",,,\n,,,\n", "в листе нет ни одной строки таблицы"},
  };
  for (const Case& c : cases) {
    const std::string sheet = folder.Write("bad.csv", T(c.csv));
    ToolRun run = Cli({"import", sheet, folder.File("out.dat"), "--kind", "npcname-e.dat"});
    EXPECT_EQ(run.status, 1) << c.what;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.what << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.what;
    EXPECT_FALSE(folder.Exists("out.dat")) << c.what;
  }
}

// The monster list page has no writer: resave and import refuse it at once,
// naming the file the user gave and creating nothing.
TEST_F(CliTest, AKindWithoutAWriterIsRefusedUnderTheGivenName) {
  const std::string page = folder.Write("mlist.htm", T("<html></html>"));
  const std::string sheet = folder.Write("sheet.csv", T("1,a,2,Passive\n"));
  const std::string out = folder.File("out.htm");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"resave", page, out, "--kind", "mlist.htm"},
        {"import", sheet, out, "--kind", "mlist.htm"}}) {
    ToolRun run = Cli(args);
    EXPECT_EQ(run.status, 1) << args[0];
    // The line names the output, not the page or the sheet that was to be read, as it is the save
    // that cannot be done.
    EXPECT_EQ(run.err, out + ": Таблицу «mlist.htm» нельзя сохранить.\n") << args[0];
    EXPECT_EQ(folder.FileCount(), 3u) << args[0];  // with the fixture's table
  }
}

TEST_F(CliTest, TheProgramReportsItsStatus) {
  const auto run = [&](const std::string& file) {
    // ORVANEL_CLI_PATH has to be a string literal, since it is joined to its neighbours at compile
    // time. Each path is put in quotes so that a folder with spaces in its name stays one word.
    std::string command = "\"" ORVANEL_CLI_PATH "\" dump \"" + file + "\" > \"" + folder.File("out.txt") +
                          "\" 2> \"" + folder.File("err.txt") + "\"";
#ifdef _WIN32
    command =
        "\"" + command + "\"";  // cmd.exe takes off the first and the last quote of a line that has more
#endif
    // What std::system returns beyond zero depends on the platform, so the checks below ask only
    // for zero or not zero.
    return std::system(command.c_str());
  };
  EXPECT_EQ(run(npc), 0);
  // Compared byte by byte with the run in this process, so a stream that turned each line feed
  // into CR LF, as text output does on Windows, would fail here.
  EXPECT_EQ(folder.Read("out.txt"), T(Cli({"dump", npc}).out));
  EXPECT_EQ(folder.Read("err.txt"), Bytes());
  EXPECT_NE(run(folder.File("missing/npcname-e.dat")), 0);
  const Bytes err = folder.Read("err.txt");
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line on standard error";
}

TEST_F(CliTest, ExportWritesTheRowsThatDumpPrints) {
  ToolRun run = Cli({"export", npc, folder.File("npc.csv")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(folder.Read("npc.csv"), T(kUtf8Bom + Cli({"dump", npc}).out));

  const std::string other = folder.Write("table.bin", kNpcFile);
  EXPECT_EQ(Cli({"export", other, folder.File("other.csv"), "--kind", "npcname-e.dat"}).status, 0);
  EXPECT_EQ(folder.Read("other.csv"), folder.Read("npc.csv"));
}

TEST_F(CliTest, ExportFailuresNameTheFileAndWriteNothing) {
  const std::size_t files = folder.FileCount();
  // The second string is the file to blame: the sheet when its extension is missing or unknown or
  // its folder does not exist, the table when that is not there.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"export", npc, folder.File("npc.txt")}, folder.File("npc.txt")},
      {{"export", npc, folder.File("npc")}, folder.File("npc")},
      {{"export", npc, folder.File("missing/npc.csv")}, folder.File("missing/npc.csv")},
      {{"export", folder.File("npcname-e.dat.bak"), folder.File("npc.csv")},
       folder.File("npcname-e.dat.bak")},
      {{"export", folder.File("gone/npcname-e.dat"), folder.File("npc.csv")},
       folder.File("gone/npcname-e.dat")},
  };
  for (const auto& [args, file] : cases) ExpectOneLineNaming(Cli(args), file, args[2]);
  EXPECT_EQ(folder.FileCount(), files);
}

// Export and import carry a table through each workbook format unchanged.
TEST_F(CliTest, ExportedWorkbooksImportBackToTheSameTable) {
  for (const char* name : {"npc.xlsx", "npc.xls"}) {
    const std::string sheet = folder.File(name);
    ToolRun run = Cli({"export", npc, sheet});
    ASSERT_EQ(run.status, 0) << name << ": " << run.err;
    run = Cli({"import", sheet, folder.File("back.dat"), "--kind", "npcname-e.dat"});
    EXPECT_EQ(run.status, 0) << name << ": " << run.err;
    EXPECT_EQ(folder.Read("back.dat"), kNpcFile) << name;
  }
}

// --separator ';' writes the CSV a spreadsheet program of a Russian locale
// opens in columns, and import finds either separator by itself.
TEST_F(CliTest, ExportWithTheSemicolonSeparatorImportsBackToTheSameTable) {
  const std::string comma = Cli({"dump", npc}).out;
  struct Case {
    std::vector<std::string> options;
    std::string rows;  // the CSV after the BOM
  } cases[] = {
      {{}, comma},
      {{"--separator", ","}, comma},
      {{"--separator=;"}, "10;\"a,\";FF00FF00;\n-1;;00000001;\"\"\"\xD0\x90\n\"\n"},
  };
  for (const Case& c : cases) {
    const std::string what = c.options.empty() ? "no option" : c.options.back();
    std::vector<std::string> args = {"export", npc, folder.File("npc.csv")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ToolRun run = Cli(args);
    ASSERT_EQ(run.status, 0) << what << ": " << run.err;
    EXPECT_EQ(folder.Read("npc.csv"), T(kUtf8Bom + c.rows)) << what;
    run = Cli({"import", folder.File("npc.csv"), folder.File("back.dat"), "--kind", "npcname-e.dat"});
    EXPECT_EQ(run.status, 0) << what << ": " << run.err;
    EXPECT_EQ(folder.Read("back.dat"), kNpcFile) << what;
  }
  ToolRun run = Cli({"export", npc, "-", "--format", "csv", "--separator", ";"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, kUtf8Bom + cases[2].rows) << "standard output takes it too";
}

TEST_F(CliTest, ImportRefusesOtherSheetNames) {
  // The content is a good CSV row, so the extension is what gets the sheet refused.
  const std::string sheet = folder.Write("sheet.txt", T("1,a,00000000,\n"));
  ExpectOneLineNaming(Cli({"import", sheet, folder.File("out.dat"), "--kind", "npcname-e.dat"}), sheet,
                      "txt");
  EXPECT_FALSE(folder.Exists("out.dat"));
}

TEST_F(CliTest, SyncTitlesFillsTheTitlesAndSavesUnderTheDatRule) {
  // Records are matched by id, not by name: 77 is not in the table and is passed over, and -1
  // matches the id FFFFFFFF. An empty title becomes "Lvl:25*  x2", with a star for Aggressive and
  // none for Passive; the other record keeps its old title and gets the quest mark and Lvl:3 after
  // it.
  const std::string sheet = folder.Write("levels.csv", T("10,a,25,Aggressive,x2,\n"
                                                         "77,nobody,1,Passive,,\n"
                                                         "-1,b,3,Passive,,Quest Monster\n"));
  ToolRun run = Cli({"sync-titles", npc, sheet, folder.File("synced")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Cli({"dump", folder.File("synced.dat"), "--kind", "npcname-e.dat"}).out,
            "10,\"a,\",FF00FF00,Lvl:25*  x2\n-1,,00000001,\"\"\"\xD0\x90\n Quest Monster Lvl:3  \"\n");
  EXPECT_EQ(Cli({"dump", npc}).out.find("Lvl:"), std::string::npos) << "NPCFILE itself is not changed";
}

TEST_F(CliTest, SyncTitlesFailuresNameTheFileAndWriteNothing) {
  const std::string sheet = folder.Write("levels.csv", T("10,a,25,Aggressive,x2,\n"));
  const std::string badSheet = folder.Write("bad.csv", T("10,a,25,Aggressive,\xE2\x98\x83,\n"));
  // The same good npc table under a name of another kind, and below under a name of no kind: both
  // must be refused for the name, whatever the bytes.
  const std::string skills = folder.Write("skillname-e.dat", kNpcFile);
  const std::string unknown = folder.Write("npcs.dat", kNpcFile);
  const std::string out = folder.File("out.dat");
  const std::size_t files = folder.FileCount();
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"sync-titles", skills, sheet, out}, skills},
      {{"sync-titles", unknown, sheet, out}, unknown},
      {{"sync-titles", folder.File("gone/npcname-e.dat"), sheet, out}, folder.File("gone/npcname-e.dat")},
      {{"sync-titles", npc, folder.File("missing.csv"), out}, folder.File("missing.csv")},
      {{"sync-titles", npc, badSheet, out}, badSheet},
      {{"sync-titles", npc, sheet, folder.File("missing/out.dat")}, folder.File("missing/out.dat")},
  };
  for (const auto& [args, file] : cases) ExpectOneLineNaming(Cli(args), file, args[1] + " " + args[2]);
  EXPECT_EQ(folder.FileCount(), files);
  // sync-titles tells the column by number, here the fifth, which holds a character cp1251 lacks;
  // import tells it by title.
  EXPECT_NE(Cli({"sync-titles", npc, badSheet, out}).err.find("Строка 1, столбец 5"), std::string::npos);
}

// A usage error is one line of its own and the pointer to --help, exit 2,
// and nothing on standard output.
TEST_F(CliTest, AUsageErrorIsOneLineAndThePointerToHelp) {
  const std::string out = folder.File("out.dat");
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, "не указана команда"},
      {{"frobnicate"}, "неизвестная команда: frobnicate"},
      {{"dump"},
       "dump: имён файлов дано 0; нужно: orvanel-dat dump FILE [--kind NAME] [--format csv|json] [--header]"},
      {{"dump", npc, "extra"},
       "dump: имён файлов дано 2; нужно: orvanel-dat dump FILE [--kind NAME] [--format csv|json] [--header]"},
      {{"dump", npc, "--kind"}, "после --kind нужно значение"},
      {{"dump", npc, "--kind="}, "после --kind нужно значение"},
      {{"dump", npc, "--kind", "a", "--kind", "b"}, "ключ --kind дан дважды"},
      {{"dump", npc, "--frob"}, "неизвестный ключ: --frob"},
      {{"dump", npc, "-k"}, "неизвестный ключ: -k"},
      {{"--frob"}, "неизвестный ключ: --frob"},
      {{"--version", "dump"}, "--version не берёт других слов"},
      {{"resave", npc}, "resave: имён файлов дано 1; нужно: orvanel-dat resave FILE OUT [--kind NAME]"},
      {{"sync-titles", npc, "sheet.csv"},
       "sync-titles: имён файлов дано 2; нужно: orvanel-dat sync-titles NPCFILE SHEET OUT"},
      {{"sync-titles", npc, "sheet.csv", out, "--kind", "npcname-e.dat"},
       "sync-titles: ключ --kind здесь не нужен"},
      {{"help", "frobnicate"}, "неизвестная команда: frobnicate"},
      {{"help", "dump", "diff"}, "help: имён файлов дано 2; нужно: orvanel-dat help [COMMAND | KIND]"},
      // An unknown --kind is wrong usage, told before the file is looked at.
      {{"dump", folder.File("missing.dat"), "--kind", "foo"},
       "--kind: «foo» — неизвестный вид таблицы; известные: " + KnownFileNames()},
      {{"diff", npc, npc, "--kind=foo"},
       "--kind: «foo» — неизвестный вид таблицы; известные: " + KnownFileNames()},
      {{"export", npc, folder.File("out.csv"), "--separator", "\t"}, "--separator: «\t» — нужен «,» или «;»"},
      {{"export", npc, folder.File("out.csv"), "--separator", ";;"}, "--separator: «;;» — нужен «,» или «;»"},
      {{"export", npc, folder.File("out.xlsx"), "--separator", ";"}, "export: --separator — только для .csv"},
      {{"export", npc, folder.File("out.po"), "--separator", ";"}, "export: --separator — только для .csv"},
      {{"export", npc, "-", "--format", "json", "--separator", ";"}, "export: --separator — только для .csv"},
      {{"dump", npc, "--separator", ";"}, "dump: ключ --separator здесь не нужен"},
  };
  for (const auto& [args, says] : cases) {
    const std::string what =
        args.empty() ? "no words" : args[0] + ", " + std::to_string(args.size()) + " words";
    const ToolRun run = Cli(args);
    EXPECT_EQ(run.status, 2) << what;
    EXPECT_EQ(run.err, "orvanel-dat: " + says + "\nподробнее: orvanel-dat --help\n") << what;
    EXPECT_EQ(run.out, "") << what;
  }
  EXPECT_FALSE(folder.Exists("out.dat"));
}

// A missing file, a folder and a name of no known kind each get their own
// line, naming the file, whatever the name says.
TEST_F(CliTest, AMissingFileAFolderAndAnUnknownKindAreToldApart) {
  // This name gives no kind either, so the case shows that a missing file is told before an
  // unknown kind.
  const std::string missing = folder.File("nofile.dat");
  const std::string missingNpc = folder.File("gone/npcname-e.dat");
  const std::string unknown = folder.Write("table.bin", kNpcFile);
  const std::string known = " одно из: " + KnownFileNames() + ".";
  const std::string sub = folder.File("tables");
  std::filesystem::create_directory(sub);
  struct Case {
    std::vector<std::string> args;
    std::string line;
    int status;
  };
  // diff exits with 2 for a file it cannot open, because its status 1 already means that the
  // tables differ.
  const Case cases[] = {
      {{"dump", missing}, missing + ": нет такого файла.", 1},
      {{"dump", missingNpc}, missingNpc + ": нет такого файла.", 1},
      {{"dump", missing, "--kind", "npcname-e.dat"}, missing + ": нет такого файла.", 1},
      {{"dump", sub}, sub + ": это папка, а не файл.", 1},
      {{"resave", sub, folder.File("out")}, sub + ": это папка, а не файл.", 1},
      {{"dump", unknown},
       unknown + ": «table.bin» — неизвестный вид таблицы; задайте --kind NAME," + known,
       1},
      {{"import", missing, folder.File("out")}, missing + ": нет такого файла.", 1},
      {{"diff", npc, missing}, missing + ": нет такого файла.", 2},
      {{"diff", missing, npc}, missing + ": нет такого файла.", 2},
  };
  for (const Case& c : cases) {
    const ToolRun run = Cli(c.args);
    EXPECT_EQ(run.status, c.status) << c.line;
    EXPECT_EQ(run.err, c.line + "\n");
    EXPECT_EQ(run.out, "") << c.line;
  }
  EXPECT_FALSE(folder.Exists("out.dat"));
}

// help and --help print to standard output and exit 0: the whole tool's
// usage, or one command's.
TEST_F(CliTest, HelpPrintsTheUsageOfTheToolOrOfOneCommand) {
  const std::string diffUsage = "использование: orvanel-dat diff A B [--kind NAME] [--key]\n";
  // A call for help counts wherever it stands, before the command, after it or after a file name,
  // and the files are then not asked for. Only the start of the text is given, so the rest can be
  // reworded freely.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--help"}, "использование: orvanel-dat КОМАНДА ...\n"},
      {{"-h"}, "использование: orvanel-dat КОМАНДА ...\n"},
      {{"help"}, "использование: orvanel-dat КОМАНДА ...\n"},
      {{"help", "diff"}, diffUsage},
      {{"diff", "--help"}, diffUsage},
      {{"--help", "diff"}, diffUsage},
      {{"diff", "a", "--help"}, diffUsage},
      {{"sync-titles", "--help"}, "использование: orvanel-dat sync-titles NPCFILE SHEET OUT\n"},
  };
  for (const auto& [args, starts] : cases) {
    const ToolRun run = Cli(args);
    EXPECT_EQ(run.status, 0) << args.back() << ": " << run.err;
    EXPECT_EQ(run.out.rfind(starts, 0), 0u) << args.back() << ": " << run.out;
    EXPECT_EQ(run.err, "") << args.back();
  }
  // The spaces before and after each command make the search below match its own usage line and
  // not a mention of it in running text.
  const std::string usage = Cli({"--help"}).out;
  for (const char* command : {"dump", "resave", "import", "export", "sync-titles", "diff", "help"})
    EXPECT_NE(usage.find(std::string("       orvanel-dat ") + command + " "), std::string::npos) << command;
  EXPECT_EQ(Cli({"sync-titles", "--help"}).out.find("--kind"), std::string::npos) << "it takes no --kind";
}

// Without --kind the kind comes from the input's name, else the output's;
// a name that gives another kind than --kind is wrong usage.
TEST_F(CliTest, TheKindComesFromAnyNameThatGivesIt) {
  const std::string dump = Cli({"dump", npc}).out;
  const std::string sheet = folder.Write("sheet.csv", T(dump));
  const std::string namedSheet = folder.Write("npcname-e.csv", T(dump));
  const std::string namedTwice = folder.Write("npcname-e.dat.csv", T(dump));
  const std::string data = folder.Write("table.bin", kNpcFile);
  struct Case {
    std::vector<std::string> args;
    const char* written;  // the file that must hold kNpcFile afterwards
  };
  const Case cases[] = {
      {{"import", namedSheet, folder.File("a.dat")}, "a.dat"},
      {{"import", namedTwice, folder.File("b.dat")}, "b.dat"},
      {{"import", sheet, folder.File("npcname-e.dat")}, "npcname-e.dat"},
      {{"import", sheet, folder.File("npcname-e")}, "npcname-e.dat"},  // the save adds ".dat"
      {{"resave", data, folder.File("npcname-e.dat")}, "npcname-e.dat"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(folder.File(c.written));
    const ToolRun run = Cli(c.args);
    EXPECT_EQ(run.status, 0) << c.args[1] << " " << c.args[2] << ": " << run.err;
    EXPECT_EQ(folder.Read(c.written), kNpcFile) << c.args[1] << " " << c.args[2];
  }
  ToolRun run = Cli({"export", data, folder.File("npcname-e.csv")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(folder.Read("npcname-e.csv"), T(kUtf8Bom + dump));

  const std::string disagrees =
      "«" + namedSheet + "» — имя таблицы «npcname-e.dat», а --kind задаёт «itemname-e.dat»";
  const std::pair<std::vector<std::string>, std::string> wrong[] = {
      {{"import", namedSheet, folder.File("c.dat"), "--kind", "itemname-e.dat"}, disagrees},
      {{"import", sheet, folder.File("itemname-e.dat"), "--kind", "npcname-e.dat"},
       "«" + folder.File("itemname-e.dat") +
           "» — имя таблицы «itemname-e.dat», а --kind задаёт «npcname-e.dat»"},
      {{"dump", npc, "--kind", "skillname-e.dat"},
       "«" + npc + "» — имя таблицы «npcname-e.dat», а --kind задаёт «skillname-e.dat»"},
  };
  for (const auto& [args, says] : wrong) {
    run = Cli(args);
    EXPECT_EQ(run.status, 2) << says;
    EXPECT_EQ(run.err, "orvanel-dat: " + says + "\nподробнее: orvanel-dat --help\n");
  }
  EXPECT_FALSE(folder.Exists("c.dat"));
  EXPECT_FALSE(folder.Exists("itemname-e.dat"));
  // No name gives the kind: --kind is missing, which is wrong usage.
  run = Cli({"import", sheet, folder.File("out.dat")});
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_EQ(run.err.rfind("orvanel-dat: import: вид таблицы не ясен", 0), 0u) << run.err;
  EXPECT_FALSE(folder.Exists("out.dat"));
}

}  // namespace
}  // namespace orvanel::test
