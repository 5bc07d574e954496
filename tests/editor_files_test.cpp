// The editor against files that are no ordinary tables: a table that holds
// fewer records than its header promises, and paths that are no files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "editor_fakes.h"
#include "shell/Editor.h"
#include "test_support.h"

namespace orvanel::test {
namespace {

// Two NPC records behind a count that promises promised.
Bytes NpcFile(std::uint32_t promised) {
  return DatFile(Cat({Dword(10), B({2, 'a', 0}), B({0}), Dword(0), Dword(11), B({0}), B({0}), Dword(0)}),
                 promised);
}

class EditorFilesTest : public ::testing::Test {
 protected:
  EditorFilesTest() : editor(grid, window, dialogs) { editor.Start(); }

  Grid grid;
  FakeWindow window;
  FakeDialogs dialogs;
  Editor editor;
  TempFolder folder;
};

TEST_F(EditorFilesTest, ATableThatPromisesMoreRecordsOpensWithOneNotice) {
  editor.OpenFile(folder.Write("npcname-e.dat", NpcFile(5)));
  EXPECT_EQ(RowsOf(grid), (Rows{{"10", "a", "00000000", ""}, {"11", "", "00000000", ""}}));
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.messages[0], "Заголовок файла обещает записей: 5, а прочитано: 2.");

  window.messages.clear();
  editor.OpenFile(folder.Write("npcname-e.dat", NpcFile(2)));
  EXPECT_TRUE(window.messages.empty()) << window.messages[0];
}

TEST_F(EditorFilesTest, APathThatIsNoFileIsRefusedByName) {
  editor.OpenFile(folder.Write("npcname-e.dat", NpcFile(2)));
  const Rows before = RowsOf(grid);
  std::filesystem::create_directories(folder.File("folder/npcname-e.dat"));
  const std::string fifo = folder.File("fifo/npcname-e.dat");
  std::filesystem::create_directories(folder.File("fifo"));
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {folder.File("folder/npcname-e.dat"), fifo}) {
    window.messages.clear();
    editor.OpenFile(path);
    ASSERT_EQ(window.messages.size(), 1u) << path;
    EXPECT_NE(window.messages[0].find("«" + path + "»"), std::string::npos) << window.messages[0];
    EXPECT_EQ(RowsOf(grid), before) << path;
  }
}

// A table read with a notice is saved only after the user agrees, asked
// once; a table that fits is never asked about.
TEST_F(EditorFilesTest, ATableThatDoesNotFitItsKindIsSavedOnlyOnceTheUserAgrees) {
  Bytes appended = NpcFile(2);
  appended.insert(appended.end(), {'j', 'u', 'n', 'k'});
  const std::string path = folder.Write("npcname-e.dat", appended);
  editor.OpenFile(path);
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_NE(window.messages[0].find("дописаны байты"), std::string::npos) << window.messages[0];
  const std::string copy = folder.File("copy.dat");

  dialogs.saveAnswers.push_back(copy);
  editor.Dispatch(kSaveCommand);
  EXPECT_EQ(window.misfitAsked, std::vector<std::string>{window.messages[0]});
  EXPECT_FALSE(folder.Exists("copy.dat")) << "declined, yet saved";
  EXPECT_EQ(dialogs.saveAnswers.size(), 1u) << "declining still asked for a file name";

  window.allowMisfitSave = true;
  editor.Dispatch(kSaveCommand);
  EXPECT_TRUE(folder.Exists("copy.dat"));
  dialogs.saveAnswers.push_back(copy);
  editor.Dispatch(kSaveCommand);
  EXPECT_EQ(window.misfitAsked.size(), 2u) << "asked again after the user agreed";

  window.misfitAsked.clear();
  editor.OpenFile(folder.Write("npcname-e.dat", NpcFile(2)));
  dialogs.saveAnswers.push_back(copy);
  editor.Dispatch(kSaveCommand);
  EXPECT_TRUE(window.misfitAsked.empty());
}

// The kind question for a renamed table marks the kinds that fit and
// offers the best one first; the file is then read as the chosen kind.
TEST_F(EditorFilesTest, TheKindQuestionOffersTheKindThatFits) {
  const std::string path = folder.Write("renamed.bin", NpcFile(2));
  window.kindAnswer = "npcname-e.dat";
  editor.OpenFile(path);
  ASSERT_EQ(window.offeredKinds.size(), AllFileKinds().size());
  ASSERT_EQ(window.offeredFits.size(), window.offeredKinds.size());
  EXPECT_EQ(window.offeredKinds[window.offeredFirst], "npcname-e.dat");
  for (std::size_t i = 0; i < window.offeredKinds.size(); ++i)
    EXPECT_EQ(window.offeredFits[i], window.offeredKinds[i] == "npcname-e.dat") << window.offeredKinds[i];
  EXPECT_EQ(RowsOf(grid), (Rows{{"10", "a", "00000000", ""}, {"11", "", "00000000", ""}}));
  EXPECT_TRUE(window.messages.empty());

  // A kind that does not fit is read as asked, with its notice.
  window.kindAnswer = "itemname-e.dat";
  editor.OpenFile(path);
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(editor.CurrentKind()->fileName, "itemname-e.dat");
}

// Under a file-size limit smaller than the table, Ctrl+S fails with one
// message naming the file; the rows, the unsaved mark and the old file stay,
// and no temporary file is left. Run in a child process, which ignores the
// limit's signal as the editor's main does.
TEST_F(EditorFilesTest, ASaveBeyondTheFileSizeLimitKeepsTheTableAndItsMark) {
  const std::string path = folder.Write("npcname-e.dat", NpcFile(2));
  const std::string report = folder.File("report.txt");
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    editor.OpenFile(path);
    editor.EditCell(1, 0, "edited");
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit before = limit;
    limit.rlim_cur = 16;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    dialogs.saveAnswers.push_back(path);
    editor.Dispatch(kSaveCommand);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::ofstream out(report);
    for (const std::string& message : window.messages) out << message << "\n";
    out << (editor.IsModified() ? "modified" : "clean") << "\n" << grid.GetCellText(1, 0) << "\n";
    out.close();
    ::_exit(out ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const Bytes said = folder.Read("report.txt");
  EXPECT_EQ(std::string(said.begin(), said.end()),
            "Не удалось сохранить файл «" + path + "»: файл больше, чем разрешено.\nmodified\nedited\n");
  EXPECT_EQ(folder.Read("npcname-e.dat"), NpcFile(2));
  EXPECT_EQ(folder.FileCount(), 2u) << "a temporary file is left";
}

}  // namespace
}  // namespace orvanel::test
