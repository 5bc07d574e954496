// Threads are a help, never a condition: the jobs of a pool come back in
// the order given however many threads run them, and every operation that
// starts threads gives the same result when the system starts fewer or none.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "cli_run.h"
#include "editor_fakes.h"
#include "exchange/formats/workbook.h"
#include "shell/edit_history.h"
#include "shell/file_errors.h"
#include "shell/file_names.h"
#include "shell/table_io.h"
#include "tables/item_names.h"
#include "tables/ordered_jobs.h"
#include "tables/thread_start.h"
#include "test_support.h"
#include "workbook_format_of.h"

namespace orvanel::test {
namespace {

// How many threads a case lets the system start: all it asks for, or only
// the first few.
struct ThreadsGiven {
  const char* what;
  int allowed;  // starts that succeed; below zero: every one
};
const ThreadsGiven kThreadsGiven[] = {{"every thread", -1}, {"no thread", 0}, {"one thread", 1}};

// Lets the first given.allowed thread starts succeed while it lives.
class Given {
 public:
  explicit Given(const ThreadsGiven& given) {
    if (given.allowed >= 0) refusal_.emplace(given.allowed);
  }

 private:
  std::optional<RefuseThreadsForTesting> refusal_;
};

TEST(OrderedJobsTest, ResultsComeInTheOrderGivenHoweverManyThreadsRun) {
  for (const ThreadsGiven& given : kThreadsGiven) {
    for (const unsigned threads : {0u, 3u}) {
      const Given limit(given);
      OrderedJobs<int> jobs(5, threads);
      std::vector<int> taken;
      constexpr int kJobs = 60;
      for (int i = 0; i < kJobs; ++i) {
        if (jobs.Full()) taken.push_back(jobs.TakeOldest());
        // Later jobs of a few take less time, so that they end first.
        jobs.Give([i] {
          std::this_thread::sleep_for(std::chrono::microseconds(200 * (4 - i % 5)));
          return i * i;
        });
      }
      while (!jobs.Empty()) taken.push_back(jobs.TakeOldest());
      ASSERT_EQ(taken.size(), static_cast<std::size_t>(kJobs)) << given.what << ", " << threads;
      for (int i = 0; i < kJobs; ++i) EXPECT_EQ(taken[static_cast<std::size_t>(i)], i * i) << given.what;
      const std::size_t most = given.allowed < 0 ? threads : std::min<unsigned>(threads, given.allowed);
      EXPECT_LE(jobs.Threads(), most) << given.what << ", " << threads;
    }
  }
}

TEST(OrderedJobsTest, AJobsFailureIsThrownWhenItsResultIsTakenAndTheOthersStand) {
  for (const ThreadsGiven& given : kThreadsGiven) {
    const Given limit(given);
    OrderedJobs<int> jobs(10, 3);
    for (int i = 0; i < 10; ++i)
      jobs.Give([i] {
        if (i == 4) throw std::runtime_error("job 4");
        return i;
      });
    for (int i = 0; i < 10; ++i) {
      if (i == 4) {
        EXPECT_THROW(jobs.TakeOldest(), std::runtime_error) << given.what;
        continue;
      }
      EXPECT_EQ(jobs.TakeOldest(), i) << given.what;
    }
  }
}

// Item names with descriptions long enough that the table takes several of
// the save's blocks, several pages of the Grid's texts and several of the
// sheet deflate's blocks.
Rows LargeItemNames() {
  Rows rows;
  for (int r = 0; r < 12000; ++r)
    rows.push_back({std::to_string(r), "item " + std::to_string(r), "",
                    std::string(100 + r % 300, static_cast<char>('a' + r % 26)), "0000000A"});
  return rows;
}

std::string Joined(const Rows& rows) {
  std::string all;
  for (const auto& cells : rows)
    for (const std::string& cell : cells) all += cell + '\x1F';
  return all;
}

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Each operation that starts threads, run on a fresh folder that holds the
// table as itemname-e.dat; what it gives back must not depend on the threads.
struct ThreadedOperation {
  const char* what;
  std::function<std::string(const TempFolder& folder)> run;
};

const std::vector<ThreadedOperation>& ThreadedOperations() {
  static const std::vector<ThreadedOperation> operations = {
      {"load (the Grid's pages readied beside it) and save (written by a thread of its own)",
       [](const TempFolder& folder) {
         Grid grid;
         NoProgress quiet;
         PrepareGrid(grid, ItemNamesKind());
         LoadTable(folder.File("itemname-e.dat"), ItemNamesKind(), grid, quiet);
         SaveTable(grid, ItemNamesKind(), folder.File("saved.dat"), quiet);
         return Joined(RowsOf(grid)) + Text(folder.Read("saved.dat"));
       }},
      {".xlsx export (deflated in blocks side by side) and import (read beside the storing)",
       [](const TempFolder& folder) {
         const std::string path = folder.File("sheet.xlsx");
         WriteWorkbook(path, FormatOf(".xlsx"), LargeItemNames());
         return Text(folder.Read("sheet.xlsx")) + Joined(ReadWorkbook(path, FormatOf(".xlsx")));
       }},
      {"undo and redo of a large edit (its blocks compressed side by side)",
       [](const TempFolder&) {
         Grid grid;
         FillGrid(grid, ItemNamesKind(), LargeItemNames());
         CellEdits edits;
         for (int r = 0; r + 1 < grid.RowCount(); ++r) {
           edits.Add(3, r, grid.CellRef(3, r));
           grid.SetCellText(3, r, "edited " + std::to_string(r));
         }
         edits.Compress(500);
         edits.SwapWith(grid, true);
         std::string seen = Joined(RowsOf(grid));
         edits.SwapWith(grid, false);
         return seen + Joined(RowsOf(grid));
       }},
  };
  return operations;
}

TEST(ThreadsTest, EveryThreadedOperationGivesTheSameResultWithFewerThreadsOrNone) {
  const Bytes table = WriteRows(ItemNamesKind(), LargeItemNames());
  for (const ThreadedOperation& operation : ThreadedOperations()) {
    std::string expected;
    for (const ThreadsGiven& given : kThreadsGiven) {
      TempFolder folder;
      folder.Write("itemname-e.dat", table);
      const Given limit(given);
      const std::string result = operation.run(folder);
      if (given.allowed < 0)
        expected = result;
      else
        EXPECT_TRUE(result == expected) << operation.what << " with " << given.what;
    }
  }
}

// What a limit on processes or memory gives where the system would start a
// thread or a process is named as such, never a bare error number.
TEST(ThreadsTest, AResourceLimitIsNamedNotNumbered) {
  const std::string said = DescribeFileError(std::make_error_code(std::errc::resource_unavailable_try_again));
  EXPECT_NE(said.find("предел числа процессов или памяти"), std::string::npos) << said;
  EXPECT_EQ(said.find(std::to_string(EAGAIN)), std::string::npos) << said;
}

#ifndef _WIN32
// Runs the tool on args in folder under a limit of one process for its
// user, so that no thread can start; as root, whom the limit does not bind,
// as the user nobody. Its exit status; 77 when the limit cannot be made to
// bind here.
int RunUnderProcessLimit(const TempFolder& folder, const std::vector<std::string>& args) {
  // The user nobody runs a copy of the tool in the open folder: the build
  // may lie in a home folder that only its owner may enter (the default of
  // a new user on Debian 12), where nobody could not start it.
  namespace fs = std::filesystem;
  const std::string tool = folder.File("orvanel-dat");
  fs::copy_file(ORVANEL_CLI_PATH, tool, fs::copy_options::overwrite_existing);
  fs::permissions(tool, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(folder.File("").c_str()) != 0) ::_exit(126);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null < 0 || ::dup2(null, 1) < 0) ::_exit(126);
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(77);
    const rlimit one{1, 1};
    if (::setrlimit(RLIMIT_NPROC, &one) != 0) ::_exit(77);
    // The limit binds only where this process may not start a thread.
    try {
      std::thread probe([] {});
      probe.join();
      ::_exit(77);
    } catch (const std::system_error&) {
    }
    // The leak check of a sanitizer build starts a thread of its own at exit,
    // which the limit forbids; the tool's work is what is tried here.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const std::string options = std::string(sanitizer ? sanitizer : "") + ":detect_leaks=0";
    ::setenv("ASAN_OPTIONS", options.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(tool.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(tool.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ThreadsTest, TheToolSavesExportsAndImportsUnderAProcessLimitAsWithout) {
  TempFolder folder;
  const std::string table = folder.Write("itemname-e.dat", WriteRows(ItemNamesKind(), LargeItemNames()));
  const std::string sheet = folder.File("sheet.xlsx");
  WriteWorkbook(sheet, FormatOf(".xlsx"), LargeItemNames());
  // The user nobody writes into the folder and reads its files.
  namespace fs = std::filesystem;
  fs::permissions(folder.File(""), fs::perms::all);
  for (const std::string& file : {table, sheet}) fs::permissions(file, fs::perms::all);
  // Each command with the name of its output.
  const std::vector<std::function<std::vector<std::string>(const std::string&)>> commands = {
      [&](const std::string& out) {
        return std::vector<std::string>{"resave", table, out + ".dat"};
      },
      [&](const std::string& out) {
        return std::vector<std::string>{"export", table, out + ".xlsx"};
      },
      [&](const std::string& out) {
        return std::vector<std::string>{"import", sheet, out + ".dat", "--kind", "itemname-e.dat"};
      },
  };
  for (const auto& command : commands) {
    const std::vector<std::string> limited = command(folder.File("limited"));
    const int status = RunUnderProcessLimit(folder, limited);
    if (status == 77) GTEST_SKIP() << "a limit on processes does not bind here";
    ASSERT_EQ(status, 0) << limited[0];
    const std::vector<std::string> free = command(folder.File("free"));
    const ToolRun run = RunInProcess(free);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Text(folder.Read(BaseName(limited[2]))) == Text(folder.Read(BaseName(free[2]))))
        << limited[0];
  }
}
#endif

}  // namespace
}  // namespace orvanel::test
