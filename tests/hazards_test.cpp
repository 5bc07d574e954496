// Every way the tool reads or replaces a table, crossed with every hazard
// to its input or its output: each entry point is one row of a table, each
// hazard one row of another, and every pair is run as the program itself.
// What each pair must give is the hazard's: a refusal on one line that
// leaves the output as it was, a reading that is told, or the same table
// as without the hazard. A new format or hazard is one row.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli_run.h"
#include "editor_fakes.h"
#include "exchange/formats/workbook.h"
#include "exchange/sheet_commands.h"
#include "shell/Editor.h"
#include "tables/npc_names.h"
#include "tables/unicode.h"
#include "test_support.h"

namespace orvanel::test {
namespace {

namespace fs = std::filesystem;

// NPC names of many rows; variant gives other letters of the same lengths,
// so that the two tables, and their CSV and JSON, are of one size.
Bytes Npcs(char first) {
  Rows rows;
  for (int i = 0; i < 4000; ++i) {
    std::string name(12, static_cast<char>(first + i % 20));
    rows.push_back({std::to_string(i), name, "FF00FF00", "title"});
  }
  return WriteRows(NpcNamesKind(), rows);
}

// How the program is run for one pair.
struct Run {
  std::vector<std::string> args;
  std::string input;                // a file for standard input; empty for none
  rlim_t fileSizeLimit = 0;         // RLIMIT_FSIZE when not 0
  bool noThreads = false;           // as the user nobody, no process or thread beside it
  std::function<void()> meanwhile;  // runs while the program does, until it ends
};

struct Result {
  int status = -1;
  std::string err;
};

// The tool as the user nobody may start it: a copy in a folder of its own
// that anyone may enter, since the build may lie in a home folder that only
// its owner may (the default of a new user on Debian 12). Made once.
const std::string& ToolForNobody() {
  struct Copy {
    std::string folder, tool;
    Copy() {
      char name[] = "/tmp/orvanel-hazard-tool-XXXXXX";
      if (::mkdtemp(name) == nullptr) return;
      folder = name;
      tool = folder + "/orvanel-dat";
      namespace fs = std::filesystem;
      fs::copy_file(ORVANEL_CLI_PATH, tool, fs::copy_options::overwrite_existing);
      fs::permissions(folder, fs::perms(0755));
      fs::permissions(tool, fs::perms(0755));
    }
    ~Copy() {
      std::error_code ignored;
      if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
  };
  static const Copy copy;
  return copy.tool;
}

// Runs the program as a process, its standard output thrown away, with
// TMPDIR set to temporary.
Result RunTool(const Run& run, const std::string& temporary) {
  const std::string tool = run.noThreads ? ToolForNobody() : std::string(ORVANEL_CLI_PATH);
  const int in = ::open(run.input.empty() ? "/dev/null" : run.input.c_str(), O_RDONLY);
  char errName[] = "/tmp/orvanel-hazard-err-XXXXXX";
  const int err = ::mkstemp(errName);
  const pid_t child = ::fork();
  if (child == 0) {
    ::setenv("TMPDIR", temporary.c_str(), 1);
    if (run.fileSizeLimit != 0) {
      const rlimit limit{run.fileSizeLimit, run.fileSizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (run.noThreads) {
      // The leak check of a sanitizer build needs a thread of its own at the exit.
      const char* sanitizer = std::getenv("ASAN_OPTIONS");
      ::setenv("ASAN_OPTIONS", (std::string(sanitizer ? sanitizer : "") + ":detect_leaks=0").c_str(), 1);
      const rlimit one{1, 1};
      if (::setgid(65534) != 0 || ::setuid(65534) != 0 || ::setrlimit(RLIMIT_NPROC, &one) != 0) ::_exit(126);
    }
    const int out = ::open("/dev/null", O_WRONLY);
    if (::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(127);
    std::vector<char*> argv{const_cast<char*>(tool.c_str())};
    for (const std::string& arg : run.args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(tool.c_str(), argv.data());
    ::_exit(127);
  }
  std::atomic<bool> done{false};
  std::thread meanwhile;
  if (run.meanwhile)
    meanwhile = std::thread([&] {
      while (!done) run.meanwhile();
    });
  int status = 0;
  ::waitpid(child, &status, 0);
  done = true;
  if (meanwhile.joinable()) meanwhile.join();
  ::close(in);
  ::close(err);
  std::ifstream said(errName, std::ios::binary);
  Result result{WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                std::string((std::istreambuf_iterator<char>(said)), std::istreambuf_iterator<char>())};
  ::unlink(errName);
  return result;
}

// The input a hazard touches: a table file, or a sheet of a format.
enum class Input { Table, Csv, Xlsx, Xls, Ods, Json };
const std::map<Input, const char*> kExtension = {{Input::Table, ".dat"}, {Input::Csv, ".csv"},
                                                 {Input::Xlsx, ".xlsx"}, {Input::Xls, ".xls"},
                                                 {Input::Ods, ".ods"},   {Input::Json, ".json"}};

// One way a table is read or replaced: the arguments, given the path of the
// input the hazard touches ("-" when it comes on standard input) and OUT.
struct EntryPoint {
  const char* name;
  Input input;
  bool standardInput;
  std::function<std::vector<std::string>(const std::string& in, const std::string& out)> args;
};

// What a hazard must give.
enum class Expect {
  Refused,     // exit 1, one line naming a file, OUT as it was
  ToldOrSame,  // refused, or a line on standard error with a whole table, or the same table
  Consistent,  // refused, or the table of the input before or after the change
  Same,        // the same table as without the hazard, and not a word
};

// What one pair is run with, as a hazard makes it.
struct Pair {
  std::string inFile;          // the input the hazard touches
  Bytes input;                 // its bytes
  std::string out;             // OUT as the command is given it
  std::string outFile;         // the file OUT names, holding kOld beforehand unless fresh
  bool fresh = false;          // OUT does not exist beforehand
  Run run;                     // its limits and what runs meanwhile
  std::function<void()> undo;  // what the hazard leaves to be undone, if anything
};

// A hazard: what it makes of a pair, and what the pair must then give, for
// a table as input and for a sheet. make returns why the pair cannot be
// tried here, or nothing.
struct Hazard {
  const char* name;
  Expect table, sheet;
  bool onOutput;  // a hazard of the file a run writes, not of what it reads
  std::function<std::optional<std::string>(const EntryPoint& entry, const TempFolder& pair, Pair& setup)>
      make;
};

const Bytes kOld = T("the old bytes");

class HazardsTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    fixture_ = new TempFolder;
    const TempFolder& f = *fixture_;
    ::chmod(f.File("").c_str(), 0755);  // the user nobody reads the inputs
    for (const char first : {'a', 'k'}) {
      const std::string table = f.Write(std::string("npcname-e.") + first + ".dat", Npcs(first));
      for (const auto& [input, extension] : kExtension) {
        if (input == Input::Table) continue;
        const std::string sheet = f.File(std::string("sheet.") + first + extension);
        const std::vector<std::string> args{"export", table, sheet, "--kind", "npcname-e.dat"};
        ASSERT_EQ(RunInProcess(args).status, 0) << extension;
      }
    }
    // A table of another kind, and its sheets.
    const std::string items = f.Write(
        "itemname-e.dat", WriteRows(*FindFileKind("itemname-e.dat"), {{"1", "a", "", "d", "00000000"}}));
    for (const auto& [input, extension] : kExtension) {
      if (input == Input::Table) continue;
      ASSERT_EQ(RunInProcess({"export", items, f.File(std::string("items") + extension)}).status, 0);
    }
    // What sync-titles and PO import read beside the table.
    f.Write("titles.csv", T("0,Monster name,25,Passive,,\n"));
    ASSERT_EQ(RunInProcess({"export", f.File("npcname-e.a.dat"), f.File("npcname-e.po")}).status, 0);
  }
  static void TearDownTestSuite() {
    delete fixture_;
    fixture_ = nullptr;
  }

  static std::string Fixture(const std::string& name) { return fixture_->File(name); }
  // The good input of entry in its first (a) or second (k) version.
  static std::string Good(const EntryPoint& entry, char version) {
    const std::string extension = kExtension.at(entry.input);
    return Fixture(entry.input == Input::Table ? std::string("npcname-e.") + version + extension
                                               : std::string("sheet.") + version + extension);
  }

  static Bytes GoodBytes(const EntryPoint& entry, char version) {
    std::ifstream in(Good(entry, version), std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static Bytes OtherKind(const EntryPoint& entry) {
    const std::string name =
        entry.input == Input::Table ? "itemname-e.dat" : std::string("items") + kExtension.at(entry.input);
    std::ifstream in(Fixture(name), std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  static TempFolder* fixture_;
};
TempFolder* HazardsTest::fixture_ = nullptr;

const std::vector<EntryPoint>& EntryPoints() {
  static const std::vector<EntryPoint> entries = {
      {"import .csv", Input::Csv, false,
       [](const std::string& in, const std::string& out) {
         return std::vector<std::string>{"import", in, out, "--kind", "npcname-e.dat"};
       }},
      {"import .xlsx", Input::Xlsx, false,
       [](const std::string& in, const std::string& out) {
         return std::vector<std::string>{"import", in, out, "--kind", "npcname-e.dat"};
       }},
      {"import .xls", Input::Xls, false,
       [](const std::string& in, const std::string& out) {
         return std::vector<std::string>{"import", in, out, "--kind", "npcname-e.dat"};
       }},
      {"import .ods", Input::Ods, false,
       [](const std::string& in, const std::string& out) {
         return std::vector<std::string>{"import", in, out, "--kind", "npcname-e.dat"};
       }},
      {"import .json", Input::Json, false,
       [](const std::string& in, const std::string& out) {
         return std::vector<std::string>{"import", in, out, "--kind", "npcname-e.dat"};
       }},
      {"import - csv", Input::Csv, true,
       [](const std::string& in, const std::string& out) {
         return std::vector<std::string>{"import", in, out, "--kind", "npcname-e.dat", "--format", "csv"};
       }},
      {"import - xlsx", Input::Xlsx, true,
       [](const std::string& in, const std::string& out) {
         return std::vector<std::string>{"import", in, out, "--kind", "npcname-e.dat", "--format", "xlsx"};
       }},
      {"import - json", Input::Json, true,
       [](const std::string& in, const std::string& out) {
         return std::vector<std::string>{"import", in, out, "--kind", "npcname-e.dat", "--format", "json"};
       }},
      {"resave", Input::Table, false,
       [](const std::string& in, const std::string& out) {
         return std::vector<std::string>{"resave", in, out, "--kind", "npcname-e.dat"};
       }},
      {"resave -", Input::Table, true,
       [](const std::string& in, const std::string& out) {
         return std::vector<std::string>{"resave", in, out, "--kind", "npcname-e.dat"};
       }},
      {"sync-titles", Input::Table, false,
       [](const std::string& in, const std::string& out) {
         return std::vector<std::string>{"sync-titles", in, HazardsTest::Fixture("titles.csv"), out};
       }},
      {"merge (the new version)", Input::Table, false,
       [](const std::string& in, const std::string& out) {
         const std::string old = HazardsTest::Fixture("npcname-e.a.dat");
         return std::vector<std::string>{"merge", old, in, old, out, "--kind", "npcname-e.dat"};
       }},
      {"import .po (the original)", Input::Table, false,
       [](const std::string& in, const std::string& out) {
         return std::vector<std::string>{
             "import", HazardsTest::Fixture("npcname-e.po"), out, "--into", in, "--kind", "npcname-e.dat"};
       }},
  };
  return entries;
}

// A shared sticky folder others may write into, made in pair.
std::string SharedFolder(const TempFolder& pair) {
  std::string shared = pair.File("shared");
  fs::create_directory(shared);
  ::chmod(shared.c_str(), 01777);
  return shared;
}

const char* NeedsRoot() {
  return ::geteuid() == 0 ? nullptr : "needs the super-user, to act as a second user";
}

std::optional<std::string> MakeHeaderOnly(const EntryPoint& entry, const TempFolder& pair, Pair& setup) {
  if (entry.input == Input::Table) {
    setup.input = DatHeader();
    return std::nullopt;
  }
  if (entry.input == Input::Json) return "JSON Lines have no header line";
  SheetRows titles(1);
  for (const ColumnSpec& column : NpcNamesKind().columns) titles[0].push_back(Cp1251ToUtf8(column.title));
  const std::string sheet = pair.File(std::string("titles") + kExtension.at(entry.input));
  WriteWorkbook(sheet, *FormatOfName(sheet), titles);
  setup.input = pair.Read(fs::path(sheet).filename().string());
  return std::nullopt;
}

std::optional<std::string> MakeChanging(const EntryPoint& entry, const TempFolder&, Pair& setup) {
  if (entry.standardInput) return "a pipe does not change";
  const Bytes a = HazardsTest::GoodBytes(entry, 'a'), k = HazardsTest::GoodBytes(entry, 'k');
  if (a.size() != k.size()) return "the two versions of this format differ in size";
  // Another program writes the other version over the same bytes, and back, again and
  // again: each in one write, so that the file holds one version or the other between
  // them, and a few milliseconds apart, longer than the system's clock for change stamps
  // takes to move on, so that each write changes the file's change time.
  setup.run.meanwhile = [a, k, path = setup.inFile, next = std::make_shared<bool>(true)]() {
    const Bytes& version = *next ? k : a;
    *next = !*next;
    const int fd = ::open(path.c_str(), O_WRONLY);
    if (fd < 0) return;
    if (::pwrite(fd, version.data(), version.size(), 0) < 0) ADD_FAILURE() << "rewrite failed";
    ::close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  };
  return std::nullopt;
}

std::optional<std::string> MakeLinkInThePath(const EntryPoint&, const TempFolder& pair, Pair& setup) {
  if (const char* why = NeedsRoot()) return why;
  fs::create_directory(pair.File("private"));
  ::chmod(pair.File("private").c_str(), 0700);
  const std::string link = SharedFolder(pair) + "/sub";
  fs::create_symlink(pair.File("private"), link);
  ::lchown(link.c_str(), 4321, 4321);
  setup.out = link + "/out.dat";
  setup.outFile = pair.File("private/out.dat");
  return std::nullopt;
}

// Runs a hazard's undo when the case's checks are done, whichever way the
// case ends.
struct UndoAtEnd {
  const std::function<void()>& undo;
  ~UndoAtEnd() {
    if (undo) undo();
  }
};

std::optional<std::string> MakeFullDisk(const EntryPoint&, const TempFolder& pair, Pair& setup) {
  const std::string full = pair.File("full");
  fs::create_directory(full);
  if (::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=16k") != 0)
    return "no small file system can be mounted here";
  // Detached even while a file of it is still open, so that no run leaves
  // its small file system mounted in the system's temporary folder.
  setup.undo = [full] { ::umount2(full.c_str(), MNT_DETACH); };
  setup.out = setup.outFile = full + "/out.dat";
  pair.Write("full/out.dat", kOld);
  return std::nullopt;
}

const std::vector<Hazard>& Hazards() {
  static const std::vector<Hazard> hazards = {
      {"empty", Expect::ToldOrSame, Expect::Refused, false,
       [](const EntryPoint&, const TempFolder&, Pair& setup) -> std::optional<std::string> {
         setup.input.clear();
         return std::nullopt;
       }},
      {"header only", Expect::ToldOrSame, Expect::Refused, false, MakeHeaderOnly},
      {"wrong kind", Expect::ToldOrSame, Expect::Refused, false,
       [](const EntryPoint& entry, const TempFolder&, Pair& setup) -> std::optional<std::string> {
         setup.input = HazardsTest::OtherKind(entry);
         return std::nullopt;
       }},
      {"bytes appended", Expect::ToldOrSame, Expect::ToldOrSame, false,
       [](const EntryPoint&, const TempFolder&, Pair& setup) -> std::optional<std::string> {
         const Bytes junk = T("\x01junk after the end\n");
         setup.input.insert(setup.input.end(), junk.begin(), junk.end());
         return std::nullopt;
       }},
      {"changed during the read", Expect::Consistent, Expect::Consistent, false, MakeChanging},
      {"link in the path", Expect::Refused, Expect::Refused, true, MakeLinkInThePath},
      {"planted file", Expect::Refused, Expect::Refused, true,
       [](const EntryPoint&, const TempFolder& pair, Pair& setup) -> std::optional<std::string> {
         if (const char* why = NeedsRoot()) return why;
         setup.out = setup.outFile = SharedFolder(pair) + "/out.dat";
         pair.Write("shared/out.dat", kOld);
         ::chown(setup.outFile.c_str(), 4321, 4321);
         ::chmod(setup.outFile.c_str(), 0666);
         return std::nullopt;
       }},
      {"file size limit", Expect::Refused, Expect::Refused, true,
       [](const EntryPoint&, const TempFolder&, Pair& setup) -> std::optional<std::string> {
         setup.run.fileSizeLimit = rlim_t{16} * 1024;
         return std::nullopt;
       }},
      {"full disk", Expect::Refused, Expect::Refused, true, MakeFullDisk},
      {"no thread", Expect::Same, Expect::Same, false,
       [](const EntryPoint&, const TempFolder& pair, Pair& setup) -> std::optional<std::string> {
         if (const char* why = NeedsRoot()) return why;
         ::chmod(pair.File("").c_str(), 0777);  // the user nobody writes OUT there
         setup.fresh = true;
         setup.run.noThreads = true;
         return std::nullopt;
       }},
  };
  return hazards;
}

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Whether bytes are a whole NPC names table whose reading fits.
bool WholeTable(const Bytes& bytes) {
  Grid grid;
  PrepareGrid(grid, NpcNamesKind());
  NoProgress quiet;
  return NpcNamesKind().read(LoadBuffer(Bytes(bytes)), grid, quiet).Fits();
}

class HazardTest : public HazardsTest, public ::testing::WithParamInterface<Hazard> {
 protected:
  // The input's path in pair, OUT there, and the input's good bytes.
  static Pair Plain(const EntryPoint& entry, const TempFolder& pair, char version) {
    Pair setup;
    setup.inFile = pair.File(entry.input == Input::Table ? std::string("npcname-e.dat")
                                                         : std::string("sheet") + kExtension.at(entry.input));
    setup.input = GoodBytes(entry, version);
    setup.out = setup.outFile = pair.File("out.dat");
    return setup;
  }

  // Puts the input and OUT where setup says, and the words for entry.
  static void Place(const EntryPoint& entry, Pair& setup) {
    std::ofstream(setup.inFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(setup.input.data()),
               static_cast<std::streamsize>(setup.input.size()));
    if (!setup.fresh && !fs::exists(setup.outFile)) {
      std::ofstream(setup.outFile, std::ios::binary)
          .write(reinterpret_cast<const char*>(kOld.data()), static_cast<std::streamsize>(kOld.size()));
    }
    setup.run.args = entry.args(entry.standardInput ? "-" : setup.inFile, setup.out);
    if (entry.standardInput) setup.run.input = setup.inFile;
  }

  // What entry makes of version of its good input without a hazard: OUT,
  // and how many lines it says on standard error (a summary, for some).
  struct Clean {
    Bytes out;
    int lines = 0;
  };
  static const Clean& CleanRun(const EntryPoint& entry, char version) {
    static std::map<std::string, Clean> runs;
    const std::string key = std::string(entry.name) + version;
    if (const auto found = runs.find(key); found != runs.end()) return found->second;
    TempFolder pair;
    Pair setup = Plain(entry, pair, version);
    setup.fresh = true;
    const std::string temporary = pair.File("tmp");
    fs::create_directory(temporary);
    Place(entry, setup);
    const Result result = RunTool(setup.run, temporary);
    EXPECT_EQ(result.status, 0) << entry.name << " without a hazard: " << result.err;
    std::ifstream in(setup.outFile, std::ios::binary);
    Clean clean{Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
                Lines(result.err)};
    return runs.emplace(key, std::move(clean)).first->second;
  }
};

TEST_P(HazardTest, EveryEntryPointGivesWhatTheHazardAllows) {
  const Hazard& hazard = GetParam();
  std::vector<std::string> skipped;
  for (const EntryPoint& entry : EntryPoints()) {
    const std::string what = std::string(entry.name) + ", " + hazard.name;
    TempFolder pair;
    const std::string temporary = pair.File("tmp");
    fs::create_directory(temporary);
    Pair setup = Plain(entry, pair, 'a');
    if (const std::optional<std::string> why = hazard.make(entry, pair, setup)) {
      skipped.push_back(std::string(entry.name) + ": " + *why);
      continue;
    }
    const UndoAtEnd undo{setup.undo};
    const Expect expect = entry.input == Input::Table ? hazard.table : hazard.sheet;
    Place(entry, setup);
    const std::vector<std::string> before = NamesIn(fs::path(setup.outFile).parent_path());
    const Result result = RunTool(setup.run, temporary);
    Bytes out;
    {
      std::ifstream in(setup.outFile, std::ios::binary);
      out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    EXPECT_TRUE(result.status == 0 || result.status == 1)
        << what << ": exit " << result.status << ", " << result.err;
    EXPECT_EQ(NamesIn(temporary), std::vector<std::string>{}) << what << ": a copy is left";
    const bool refused = result.status == 1;
    if (refused) {
      EXPECT_EQ(Lines(result.err), 1) << what << ": " << result.err;
      EXPECT_EQ(out, setup.fresh ? Bytes() : kOld) << what << ": OUT changed by a refused run";
      EXPECT_EQ(NamesIn(fs::path(setup.outFile).parent_path()), before) << what << ": a file is left";
    }
    const Clean& clean = CleanRun(entry, 'a');
    const bool told = !refused && Lines(result.err) > clean.lines;
    switch (expect) {
      case Expect::Refused:
        EXPECT_TRUE(refused) << what << ": not refused, " << result.err;
        break;
      case Expect::ToldOrSame:
        if (told) {
          EXPECT_TRUE(WholeTable(out)) << what << ": " << result.err;
        } else if (!refused) {
          EXPECT_EQ(out, clean.out) << what << ": changed without a word";
        }
        break;
      case Expect::Consistent:
        if (!refused) {
          EXPECT_FALSE(told) << what << ": " << result.err;
          EXPECT_TRUE(out == clean.out || out == CleanRun(entry, 'k').out)
              << what << ": a mix of two versions";
        }
        break;
      case Expect::Same:
        EXPECT_EQ(result.status, 0) << what << ": " << result.err;
        EXPECT_FALSE(told) << what << ": " << result.err;
        EXPECT_EQ(out, clean.out) << what;
        break;
    }
  }
  if (skipped.size() == EntryPoints().size()) GTEST_SKIP() << skipped.front();
  for (const std::string& why : skipped)
    std::cout << "[ skipped  ] " << hazard.name << " for " << why << "\n";
}

// One way the editor reads a table, through its shell layer: a command
// whose open dialog is answered with the input.
struct EditorEntryPoint {
  const char* name;
  Input input;
  int command;
};

const std::vector<EditorEntryPoint>& EditorEntryPoints() {
  static const std::vector<EditorEntryPoint> entries = {
      {"the editor's open", Input::Table, kOpenCommand},
      {"the editor's import of .csv", Input::Csv, kImportCommand},
      {"the editor's import of .xlsx", Input::Xlsx, kImportCommand},
      {"the editor's import of .xls", Input::Xls, kImportCommand},
      {"the editor's import of .ods", Input::Ods, kImportCommand},
  };
  return entries;
}

// What the editor shows after the command: its messages, and the rows of
// the table open before and after.
struct EditorOutcome {
  std::vector<std::string> messages;
  Rows before, after;
  bool Refused() const { return messages.size() == 1 && after == before; }
};

const Rows kStartRows = {{"1", "start", "00000000", ""}};

// Opens a small table in a new editor, then runs entry's command on the
// file at path while meanwhile runs.
EditorOutcome RunEditor(const EditorEntryPoint& entry, const TempFolder& pair, const std::string& path,
                        const std::function<void()>& meanwhile) {
  Grid grid;
  FakeWindow window;
  FakeDialogs dialogs;
  WorkbookSheetCommands sheets;
  Editor editor(grid, window, dialogs);
  editor.SetSheetCommands(&sheets);
  editor.Start();
  fs::create_directory(pair.File("start"));
  dialogs.openAnswers.push_back(pair.Write("start/npcname-e.dat", WriteRows(NpcNamesKind(), kStartRows)));
  editor.Dispatch(kOpenCommand);
  EditorOutcome outcome;
  outcome.before = RowsOf(grid);
  window.messages.clear();
  dialogs.openAnswers.push_back(path);
  std::atomic<bool> done{false};
  std::thread writer;
  if (meanwhile)
    writer = std::thread([&] {
      while (!done) meanwhile();
    });
  editor.Dispatch(entry.command);
  done = true;
  if (writer.joinable()) writer.join();
  outcome.messages = window.messages;
  outcome.after = RowsOf(grid);
  return outcome;
}

// The rows entry gives of version of its good input, without a hazard.
const Rows& EditorClean(const EditorEntryPoint& entry, char version) {
  static std::map<std::string, Rows> runs;
  const std::string key = std::string(entry.name) + version;
  if (const auto found = runs.find(key); found != runs.end()) return found->second;
  TempFolder pair;
  const EntryPoint like{entry.name, entry.input, false, nullptr};
  const std::string path =
      pair.File(entry.input == Input::Table ? std::string("npcname-e.dat")
                                            : std::string("sheet") + kExtension.at(entry.input));
  fs::copy_file(HazardsTest::Good(like, version), path);
  const EditorOutcome outcome = RunEditor(entry, pair, path, nullptr);
  EXPECT_EQ(outcome.messages, std::vector<std::string>{}) << entry.name << " without a hazard";
  return runs.emplace(key, outcome.after).first->second;
}

TEST_P(HazardTest, TheEditorsOpenAndImportGiveWhatTheHazardAllows) {
  const Hazard& hazard = GetParam();
  if (hazard.onOutput) GTEST_SKIP() << "a hazard of saving: the editor saves through the tool's one save";
  std::vector<std::string> skipped;
  for (const EditorEntryPoint& entry : EditorEntryPoints()) {
    const std::string what = std::string(entry.name) + ", " + hazard.name;
    TempFolder pair;
    const EntryPoint like{entry.name, entry.input, false, nullptr};
    Pair setup = Plain(like, pair, 'a');
    if (const std::optional<std::string> why = hazard.make(like, pair, setup)) {
      skipped.push_back(std::string(entry.name) + ": " + *why);
      continue;
    }
    const UndoAtEnd undo{setup.undo};
    if (setup.run.noThreads) GTEST_SKIP() << "a limit on threads would bind this test's own process";
    std::ofstream(setup.inFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(setup.input.data()),
               static_cast<std::streamsize>(setup.input.size()));
    const EditorOutcome outcome = RunEditor(entry, pair, setup.inFile, setup.run.meanwhile);
    const std::string said = outcome.messages.empty() ? std::string() : outcome.messages.front();
    EXPECT_LE(outcome.messages.size(), 1u) << what;
    const Expect expect = entry.input == Input::Table ? hazard.table : hazard.sheet;
    switch (expect) {
      case Expect::Refused:
        EXPECT_TRUE(outcome.Refused()) << what << ": " << said;
        break;
      case Expect::ToldOrSame:
        if (outcome.messages.empty()) {
          EXPECT_EQ(outcome.after, EditorClean(entry, 'a')) << what << ": changed without a word";
        }
        break;
      case Expect::Consistent:
        if (!outcome.Refused()) {
          EXPECT_EQ(said, "") << what;
          EXPECT_TRUE(outcome.after == EditorClean(entry, 'a') || outcome.after == EditorClean(entry, 'k'))
              << what << ": a mix of two versions";
        }
        break;
      case Expect::Same:
        EXPECT_EQ(said, "") << what;
        EXPECT_EQ(outcome.after, EditorClean(entry, 'a')) << what;
        break;
    }
  }
  for (const std::string& why : skipped)
    std::cout << "[ skipped  ] " << hazard.name << " for " << why << "\n";
}

INSTANTIATE_TEST_SUITE_P(Hazards, HazardTest, ::testing::ValuesIn(Hazards()),
                         [](const ::testing::TestParamInfo<Hazard>& param) {
                           std::string name;
                           for (const char c : std::string(param.param.name))
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

}  // namespace
}  // namespace orvanel::test
