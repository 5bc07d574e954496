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

// Another program writes the file as the tool does: a new file renamed
// over the old one.
void WriteAsAnotherProgram(const std::string& path, const Bytes& bytes) {
  const std::string scratch = path + ".other";
  std::ofstream(scratch, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::filesystem::rename(scratch, path);
}

const Rows kOurs = {{"10", "a", "00000000", ""}, {"11", "", "00000000", ""}};
const Rows kTheirs = {{"20", "theirs", "00000000", ""}};

TEST_F(EditorFilesTest, AChangeByAnotherProgramIsNoticedOnceAndReadAgainOnlyWhenAsked) {
  const FileKind& npc = *FindFileKind("npcname-e.dat");
  const std::string path = folder.Write("npcname-e.dat", WriteRows(npc, kOurs));
  editor.OpenFile(path);
  EXPECT_EQ(window.watchedFile, path);
  editor.CheckFileOnDisk();
  EXPECT_TRUE(window.changeNotices.empty()) << "nothing changed, yet noticed";

  editor.EditCell(1, 0, "mine");
  WriteAsAnotherProgram(path, WriteRows(npc, kTheirs));
  editor.CheckFileOnDisk();
  editor.CheckFileOnDisk();
  EXPECT_EQ(window.changeNotices, std::vector<std::string>{path});
  EXPECT_EQ(grid.GetCellText(1, 0), "mine") << "the edit went before the user chose";

  // Reading it again asks about the edit first; cancelled, it keeps it.
  editor.Dispatch(kReloadCommand);
  EXPECT_EQ(window.asked, 1);
  EXPECT_EQ(grid.GetCellText(1, 0), "mine");
  window.saveAnswers.push_back(SaveChangesAnswer::Discard);
  editor.Dispatch(kReloadCommand);
  EXPECT_EQ(RowsOf(grid), kTheirs);
  EXPECT_FALSE(editor.IsModified());
  EXPECT_FALSE(window.changeNoticeShown);
  editor.CheckFileOnDisk();
  EXPECT_EQ(window.changeNotices.size(), 1u) << "the file read again is no change";
}

// A save into the table's own file, by Ctrl+S or through the dialog, asks
// first when another program changed the file since; refused, the other
// program's bytes stay. The table's own saves and a deleted file ask nothing.
TEST_F(EditorFilesTest, WritingOverAChangeByAnotherProgramIsAskedFirst) {
  const FileKind& npc = *FindFileKind("npcname-e.dat");
  struct Case {
    int command;
    bool overwrite;
  };
  for (const Case& c : {Case{kQuickSaveCommand, false}, Case{kQuickSaveCommand, true},
                        Case{kSaveCommand, false}, Case{kSaveCommand, true}}) {
    const std::string path = folder.Write("npcname-e.dat", WriteRows(npc, kOurs));
    window.saveAnswers.push_back(SaveChangesAnswer::Discard);
    editor.OpenFile(path);
    editor.EditCell(1, 0, "mine");
    const Bytes theirs = WriteRows(npc, kTheirs);
    WriteAsAnotherProgram(path, theirs);
    window.overwriteAsked.clear();
    window.allowOverwrite = c.overwrite;
    dialogs.saveAnswers.push_back(path);
    editor.Dispatch(c.command);
    EXPECT_EQ(window.overwriteAsked, std::vector<std::string>{path}) << c.command;
    if (!c.overwrite) {
      EXPECT_EQ(folder.Read("npcname-e.dat"), theirs) << c.command;
      EXPECT_TRUE(editor.IsModified()) << c.command;
      continue;
    }
    EXPECT_EQ(ReadRows(npc, folder.Read("npcname-e.dat"))[0][1], "mine") << c.command;
    editor.EditCell(1, 0, "again");
    dialogs.saveAnswers.push_back(path);
    editor.Dispatch(c.command);
    EXPECT_EQ(window.overwriteAsked.size(), 1u) << c.command << ": its own save asked about";
    editor.CheckFileOnDisk();
    EXPECT_FALSE(window.changeNoticeShown) << c.command << ": its own save noticed";
  }

  window.overwriteAsked.clear();
  window.saveAnswers.push_back(SaveChangesAnswer::Discard);
  editor.OpenFile(folder.Write("npcname-e.dat", WriteRows(npc, kOurs)));
  editor.EditCell(1, 0, "mine");
  std::filesystem::remove(folder.File("npcname-e.dat"));
  editor.CheckFileOnDisk();
  EXPECT_FALSE(window.changeNoticeShown) << "a deleted file has nothing to read again";
  editor.Dispatch(kQuickSaveCommand);
  EXPECT_TRUE(window.overwriteAsked.empty());
  EXPECT_EQ(ReadRows(npc, folder.Read("npcname-e.dat"))[0][1], "mine");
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
