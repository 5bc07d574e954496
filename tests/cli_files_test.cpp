// The command-line tool against the files it is given: outputs that cannot
// be written, inputs that are no table files, tables that promise more
// records than they hold, and the options.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "cli/cli.h"
#include "cli_run.h"
#include "editor_fakes.h"
#include "exchange/formats/csv.h"
#include "tables/npc_names.h"
#include "test_support.h"

namespace orvanel::test {
namespace {

namespace fs = std::filesystem;

// Runs the program itself with standard output going to stdoutPath and, when
// fileSizeLimit is not 0, no file growing past that many bytes. The signal
// the system sends for a write beyond it is left as it is: the program must
// ignore it itself, so that the write fails with its error.
ToolRun AsProcess(const std::vector<std::string>& args, const std::string& stdoutPath,
                  const TempFolder& folder, rlim_t fileSizeLimit = 0) {
  const std::string errPath = folder.File("stderr.txt");
  // The limit and the redirections are set in the child, so the test process keeps its own.
  const pid_t child = ::fork();
  if (child == 0) {
    if (fileSizeLimit != 0) {
      // Soft and hard limit alike; both outlast execv and so bind the program itself.
      const rlimit limit{fileSizeLimit, fileSizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    const int out = ::open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // 127 is a status no test here expects, so a failed set-up cannot pass for a result of the
    // tool.
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(127);
    // execv wants an array of char* that starts with the program's own path and ends with a null
    // pointer. The strings belong to args, which outlives the call.
    std::vector<char*> argv{const_cast<char*>(ORVANEL_CLI_PATH)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(ORVANEL_CLI_PATH, argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  const Bytes err = folder.Read("stderr.txt");
  // Removed so that the folder holds just what the program left: the full-disk test compares file
  // counts taken before and after a run.
  fs::remove(errPath);
  // A program killed by a signal gives -1, which no test expects, so dying of the file size signal
  // fails the test. Standard output went to stdoutPath and is not read back, hence the empty
  // second field.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, {}, std::string(err.begin(), err.end())};
}

// NPC names of many rows of varied letters: the table, its CSV and every
// workbook made of it, compressed or not, are far beyond kLimit.
constexpr rlim_t kLimit = rlim_t{64} * 1024;
constexpr int kManyNpcs = 10000;
// The seed is fixed, so each call gives the same bytes and tests can compare files made by
// separate calls. The names alone are 10000 * 16 = 160000 letters; at about 4.7 bits for a letter
// out of 26, even packed they need some 94000 bytes, above the 65536 of kLimit.
Bytes ManyNpcs() {
  Rows rows;
  std::uint32_t seed = 1;
  for (int i = 0; i < kManyNpcs; ++i) {
    std::string name;
    for (int k = 0; k < 16; ++k) {
      // The arithmetic wraps at 32 bits. The letter comes from the top byte because the low bits
      // of such a generator repeat after a short cycle.
      seed = seed * 1664525u + 1013904223u;
      name += static_cast<char>('a' + (seed >> 24) % 26);
    }
    rows.push_back({std::to_string(i), name, "FF00FF00", "title"});
  }
  return WriteRows(NpcNamesKind(), rows);
}

// gtest builds a new fixture for each test, so every test has its own folder. The folder must stay
// declared before npc, whose initialiser writes into it. The file bears a table's name, so most
// commands below find its kind without --kind.
class CliFilesTest : public ::testing::Test {
 protected:
  TempFolder folder;
  std::string npc = folder.Write("npcname-e.dat", ManyNpcs());
};

// Every write to /dev/full fails with "no space left", whatever the command. Short outputs such as
// --version matter too: they may sit in a buffer until the end, so the error can show up as late
// as the last flush.
TEST_F(CliFilesTest, AFailedWriteToStandardOutputIsReported) {
  // One row against the many of npc, so that diff has differences to print and therefore a write
  // that can fail.
  const std::string changed =
      folder.Write("changed.dat", WriteRows(NpcNamesKind(), {{"1", "a", "00000000", ""}}));
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {
      {{"dump", npc}, 1},
      {{"dump", npc, "--format", "json"}, 1},
      {{"resave", npc, "-"}, 1},
      {{"export", npc, "-", "--format", "xlsx"}, 1},
      {{"export", npc, "-", "--format", "json"}, 1},
      {{"diff", npc, changed, "--kind", "npcname-e.dat"}, 2},  // trouble, not a difference
      {{"--help"}, 1},
      {{"--version"}, 1},
  };
  for (const Case& c : cases)
    ExpectOneLineNaming(AsProcess(c.args, "/dev/full", folder), "стандартный вывод", c.args[0], c.status);
  // The message must also give the system's reason, here the full device.
  EXPECT_NE(AsProcess({"dump", npc}, "/dev/full", folder).err.find("на диске нет места"), std::string::npos);
}

TEST_F(CliFilesTest, EveryCommandThatSavesReportsAFullDiskAndLeavesNothing) {
  const std::string sheet = folder.File("sheet.csv");
  // The sheet and the catalogue below are inputs of the later imports, so they are made without a
  // limit, and the test stops if that fails.
  ASSERT_EQ(AsProcess({"export", npc, sheet}, "/dev/null", folder).status, 0);
  const std::string titles = folder.Write("titles.csv", T("0,Monster name,25,Passive,,\n"));
  const std::string po = folder.File("npcname-e.po");
  ASSERT_EQ(AsProcess({"export", npc, po}, "/dev/null", folder).status, 0);
  const std::string out = folder.File("out.dat");
  // Each command with the file it was to write, which is the name the error must give. The merge
  // takes the same table three times, so nothing can conflict and only the write can fail.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"resave", npc, out}, out},
      {{"import", sheet, out, "--kind", "npcname-e.dat"}, out},
      {{"sync-titles", npc, titles, out}, out},
      {{"export", npc, folder.File("out.csv")}, folder.File("out.csv")},
      {{"export", npc, folder.File("out.xls")}, folder.File("out.xls")},
      {{"export", npc, folder.File("out.xlsx")}, folder.File("out.xlsx")},
      {{"export", npc, folder.File("out.po")}, folder.File("out.po")},
      {{"import", po, out, "--into", npc}, out},
      {{"merge", npc, npc, npc, out}, out},
  };
  // Counted once the inputs exist and before any limited run, so one number holds for every case.
  const std::size_t files = folder.FileCount();
  for (const auto& [args, written] : cases) {
    const std::string what = args[0] + " " + args[2];
    const ToolRun run = AsProcess(args, "/dev/null", folder, kLimit);
    ExpectOneLineNaming(run, written, what);
    // The reason has to be the size limit; a command that failed over its arguments would not say
    // this.
    EXPECT_NE(run.err.find("файл больше, чем разрешено"), std::string::npos) << what << ": " << run.err;
    EXPECT_FALSE(fs::exists(written)) << what;
    EXPECT_EQ(folder.FileCount(), files) << what << ": a temporary file is left";
  }
  // Without the limit each of them succeeds.
  for (const auto& [args, written] : cases)
    EXPECT_EQ(AsProcess(args, "/dev/null", folder).status, 0) << args[0] << " " << args[2];
}

// Starts the program with TMPDIR set to temporary, standard input, output and
// error on the descriptors given, and, when fileSizeLimit is not 0, no file
// growing past that many bytes. Returns its process id.
pid_t StartTool(const std::vector<std::string>& args, const std::string& temporary, int in, int out, int err,
                rlim_t fileSizeLimit = 0) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  ::setenv("TMPDIR", temporary.c_str(), 1);
  if (fileSizeLimit != 0) {
    const rlimit limit{fileSizeLimit, fileSizeLimit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(127);
  std::vector<char*> argv{const_cast<char*>(ORVANEL_CLI_PATH)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ::execv(ORVANEL_CLI_PATH, argv.data());
  ::_exit(127);
}

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

// Standard input and output leave no copy in the temporary folder, however
// the run ends: killed while it reads standard input, or by a reader that
// closes the pipe early.
TEST_F(CliFilesTest, StandardInputAndOutputLeaveNoCopies) {
  const std::string temporary = folder.File("tmp");
  fs::create_directory(temporary);
  const int null = ::open("/dev/null", O_RDWR);
  ASSERT_GE(null, 0);

  // Killed while it waits for the rest of standard input.
  int input[2];
  ASSERT_EQ(::pipe(input), 0);
  const Bytes table = folder.Read("npcname-e.dat");
  ASSERT_EQ(::write(input[1], table.data(), 4096), 4096);
  const pid_t reading = StartTool({"resave", "-", folder.File("out.dat"), "--kind", "npcname-e.dat"},
                                  temporary, input[0], null, null);
  ::close(input[0]);
  ::usleep(200000);
  EXPECT_EQ(NamesIn(temporary), std::vector<std::string>{}) << "while standard input is read";
  ::kill(reading, SIGKILL);
  ::waitpid(reading, nullptr, 0);
  ::close(input[1]);
  EXPECT_EQ(NamesIn(temporary), std::vector<std::string>{}) << "after a kill";

  // A reader that is gone before the first byte, as `| head -c 10` soon is.
  for (const char* format : {"xlsx", "csv", "json"}) {
    int output[2];
    ASSERT_EQ(::pipe(output), 0);
    ::close(output[0]);
    const pid_t writing =
        StartTool({"export", npc, "-", "--format", format}, temporary, null, output[1], null);
    ::close(output[1]);
    ::waitpid(writing, nullptr, 0);
    EXPECT_EQ(NamesIn(temporary), std::vector<std::string>{}) << format << " to a closed pipe";
  }
  ::close(null);
}

// A workbook for standard output is written in a scratch folder of its own,
// which the next run removes if a kill left it, as the folders of saves are;
// a message never names it.
TEST_F(CliFilesTest, AScratchFolderAKillLeftIsRemovedAndNeverNamed) {
  const std::string temporary = folder.File("tmp");
  fs::create_directories(temporary + "/.orvanel-dat.orvanel-save-abc123/.sheet.xlsx.orvanel-save-def456");
  std::ofstream(temporary + "/.orvanel-dat.orvanel-save-abc123/.sheet.xlsx.orvanel-save-def456/sheet.xlsx")
      << "part of a workbook";
  std::ofstream(temporary + "/.orvanel-dat.orvanel-save-abc123/sheet.xlsx") << "a workbook";
  const std::string running = temporary + "/.orvanel-dat.orvanel-save-run789";
  fs::create_directory(running);
  const int lock = ::open(running.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);

  const int null = ::open("/dev/null", O_RDWR);
  const int err = ::open(folder.File("err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int status = 0;
  ::waitpid(StartTool({"export", npc, "-", "--format", "xlsx"}, temporary, null, null, err), &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(NamesIn(temporary), std::vector<std::string>{".orvanel-dat.orvanel-save-run789"})
      << "the folder of a run still going is left alone";
  ::close(lock);

  // Under a file size limit the scratch file cannot be written: the message
  // names standard output, not the scratch file nor its folder.
  ::waitpid(StartTool({"export", npc, "-", "--format", "xlsx"}, temporary, null, null, err, kLimit), &status,
            0);
  ::close(err);
  ::close(null);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  const Bytes said = folder.Read("err.txt");
  const std::string message(said.begin(), said.end());
  ExpectOneLineAbout(message, "стандартный вывод", "a limit on the scratch file");
  EXPECT_NE(message.find("файл больше, чем разрешено"), std::string::npos) << message;
  EXPECT_EQ(message.find(temporary), std::string::npos) << message;
  EXPECT_EQ(NamesIn(temporary), std::vector<std::string>{}) << "the run ended, its folder is left";
}

// The runs are in this process, so a read that waits or never ends would hang the test itself and
// not just fail it.
TEST_F(CliFilesTest, AnInputThatIsNoTableFileIsRefusedAtOnce) {
  fs::create_directories(folder.File("folder"));
  const std::string fifo = folder.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The braces create an empty file and close it at once, as resize_file needs one that exists. It
  // then becomes one byte longer than 1 GiB.
  const std::string huge = folder.File("huge");
  { std::ofstream{huge}; }
  fs::resize_file(huge, (std::uint64_t{1} << 30) + 1);  // sparse: nothing is written
  struct Case {
    std::string file;
    const char* says;
  };
  const Case cases[] = {
      {folder.File("folder"), "это папка"},
      {"/dev/zero", "не обычный файл"},  // would grow until memory runs out
      {fifo, "не обычный файл"},         // would wait for a writer for ever
      {huge, "слишком велик"},
      {folder.File("missing"), "нет такого файла"},
  };
  for (const Case& c : cases) {
    // The kind is given because these names tell none; without it the complaint could be about the
    // kind and not the file.
    const ToolRun dump = RunInProcess({"dump", c.file, "--kind", "obscene-e.dat"});
    ExpectOneLineNaming(dump, c.file, c.file);
    EXPECT_NE(dump.err.find(c.says), std::string::npos) << dump.err;
    // The first file is good, so the message has to name the second. For diff, trouble is status
    // 2.
    ExpectOneLineNaming(RunInProcess({"diff", npc, c.file, "--kind", "npcname-e.dat"}), c.file, c.file, 2);
  }
}

TEST_F(CliFilesTest, ATableThatPromisesMoreRecordsIsReadWithANotice) {
  // Two records, each an id, two texts and the colour. A text starts with its length, which counts
  // the closing zero: 2, 'a', 0 is "a", and a lone 0 is an empty text.
  const Bytes records =
      Cat({Dword(10), B({2, 'a', 0}), B({0}), Dword(0), Dword(11), B({0}), B({0}), Dword(0)});
  // The header says 5 while two records follow.
  const Bytes twoOfFive = DatFile(records, 5);
  struct Case {
    const char* what;
    Bytes file;
    std::string notice;
  };
  const Case cases[] = {
      {"the count matches", DatFile(records, 2), ""},
      {"fewer records than the count", twoOfFive, "обещает записей: 5, а прочитано: 2"},
      // Still encoded for the game client, or no table at all.
      {"no header", Bytes(twoOfFive.begin() + kDatHeaderSize, twoOfFive.end()),
       "не начинается с заголовка таблицы"},
  };
  for (const Case& c : cases) {
    // Every case writes over the same file, which is read before the next one replaces it.
    const std::string file = folder.Write("short.dat", c.file);
    const ToolRun run = RunInProcess({"dump", file, "--kind", "npcname-e.dat"});
    EXPECT_EQ(run.status, 0) << c.what;
    if (c.notice.empty()) {
      EXPECT_EQ(run.err, "") << c.what;
    } else {
      // Both damaged forms give the same rows: a wrong count or an absent header costs a notice
      // but no data.
      EXPECT_EQ(run.out, "10,a,00000000,\n11,,00000000,\n") << c.what;
      EXPECT_NE(run.err.find(c.notice), std::string::npos) << c.what << ": " << run.err;
      ExpectOneLineAbout(run.err, file, c.what);
    }
  }
}

// A table read as a kind it is not, or with bytes after its end, is read
// with one notice; the kind command names the kinds that fit, best first.
TEST_F(CliFilesTest, ATableThatDoesNotFitItsKindIsSaidSoAndKindNamesTheOneThatFits) {
  Bytes appended = ManyNpcs();
  // Five bytes after the last record make the reader find more than the header's count.
  appended.insert(appended.end(), 5, 'z');
  const std::string renamed = folder.Write("renamed.bin", ManyNpcs());
  const std::string junk = folder.Write("junk.bin", appended);
  // Two bytes are too few for a header, yet dump and resave still succeed with a notice.
  const std::string tiny = folder.Write("tiny.bin", T("ab"));
  struct Case {
    std::vector<std::string> args;
    std::string notice;
  };
  const Case cases[] = {
      {{"dump", renamed, "--kind", "systemmsg-e.dat"}, renamed + ": "},
      {{"dump", junk, "--kind", "npcname-e.dat"},
       junk + ": Заголовок файла обещает записей: " + std::to_string(kManyNpcs) + ", а прочитано больше"},
      {{"dump", tiny, "--kind", "npcname-e.dat"}, tiny + ": Файл не начинается с заголовка таблицы"},
      {{"resave", tiny, folder.File("out.dat"), "--kind", "npcname-e.dat"}, tiny + ": Файл не начинается"},
      {{"dump", renamed, "--kind", "npcname-e.dat"}, ""},
  };
  for (const Case& c : cases) {
    const ToolRun run = RunInProcess(c.args);
    EXPECT_EQ(run.status, 0) << c.args[1];
    if (c.notice.empty()) {
      EXPECT_EQ(run.err, "");
    } else {
      // rfind with position 0 matches only at the start, so the notice must open with the file's
      // path.
      EXPECT_EQ(run.err.rfind(c.notice, 0), 0u) << run.err;
      ExpectOneLineAbout(run.err, c.args[1], c.args[1]);
    }
  }

  const ToolRun fits = RunInProcess({"kind", renamed});
  EXPECT_EQ(fits.status, 0) << fits.err;
  // The whole output is compared, so no other kind may be listed as fitting.
  EXPECT_EQ(fits.out, "npcname-e.dat\n");
  // Where dump reads these two with a notice, kind refuses them: nothing on standard output and an
  // error that names the file.
  for (const std::string& none : {junk, tiny}) {
    const ToolRun run = RunInProcess({"kind", none});
    EXPECT_EQ(run.out, "");
    ExpectOneLineNaming(run, none, "kind " + none);
  }
}

TEST_F(CliFilesTest, ARefusedCellIsQuotedOnOneLineWithItsControlCharactersEscaped) {
  // The CSV quotes keep line breaks inside the id cell. The second case holds terminal sequences
  // that clear the screen and set the window title; printed raw they would act on the user's
  // terminal, and a raw line break would split the one-line message.
  const std::pair<std::string, std::string> cases[] = {
      {"\"1\n2\"", "«1\\n2»"},
      {"\"\x1B[2J\x1B]0;title\a\"", "«\\x1B[2J\\x1B]0;title\\x07»"},
      {"\"1\r\t\"", "«1\\r\\t»"},
  };
  for (const auto& [id, shown] : cases) {
    const std::string sheet = folder.Write("bad.csv", T(id + ",a,00000000,\n"));
    const ToolRun run = RunInProcess({"import", sheet, folder.File("out.dat"), "--kind", "npcname-e.dat"});
    ExpectOneLineNaming(run, sheet, shown);  // the cell is the sheet's fault
    EXPECT_NE(run.err.find(shown), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\x1B'), std::string::npos) << run.err;
  }
}

TEST_F(CliFilesTest, OptionsAndUsage) {
  EXPECT_EQ(RunInProcess({"dump", npc, "--kind=npcname-e.dat"}).out, RunInProcess({"dump", npc}).out);
  const std::string other = folder.Write("other.bin", ManyNpcs());
  // The same bytes under a name that tells no kind, with the option ahead of the file: the output
  // matches only if --kind is obeyed there.
  EXPECT_EQ(RunInProcess({"dump", "--kind=npcname-e.dat", other}).out, RunInProcess({"dump", npc}).out);
  EXPECT_EQ(RunInProcess({"dump", "--", "--kind=npcname-e.dat"}).status, 1) << "after -- a word is a file";

  const ToolRun version = RunInProcess({"--version"});
  EXPECT_EQ(version.status, 0);
  // The literals are joined by the compiler, so ORVANEL_TEST_VERSION has to be a string literal.
  EXPECT_EQ(version.out, "orvanel-dat " ORVANEL_TEST_VERSION "\n");
  const std::string usage = RunInProcess({"--help"}).out;
  // Walks the list of kinds itself, so a newly added kind that the help does not list fails here.
  for (const FileKind* kind : AllFileKinds())
    EXPECT_NE(usage.find("       " + kind->fileName + "\n"), std::string::npos) << kind->fileName;
  EXPECT_NE(usage.find("orvanel-dat diff A B [--kind NAME]"), std::string::npos);
}

}  // namespace
}  // namespace orvanel::test
