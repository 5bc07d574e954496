// The editor against files that are no ordinary tables: a table that holds
// fewer records than its header promises, and paths that are no files.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>  // mkfifo
#endif

#include <filesystem>
#include <string>
#include <vector>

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
  std::vector<std::string> paths{folder.File("folder/npcname-e.dat")};
#ifndef _WIN32
  const std::string fifo = folder.File("fifo/npcname-e.dat");
  std::filesystem::create_directories(folder.File("fifo"));
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  paths.push_back(fifo);
#endif
  for (const std::string& path : paths) {
    window.messages.clear();
    editor.OpenFile(path);
    ASSERT_EQ(window.messages.size(), 1u) << path;
    EXPECT_NE(window.messages[0].find("«" + path + "»"), std::string::npos) << window.messages[0];
    EXPECT_EQ(RowsOf(grid), before) << path;
  }
}

}  // namespace
}  // namespace orvanel::test
