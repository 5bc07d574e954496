// Loading a table through its file's mapping and saving it in blocks: the
// bytes are those of a whole read and a whole write, and a file cut short
// under the reader is refused rather than read as zeros.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "editor_fakes.h"
#include "shell/file_identity.h"
#include "shell/file_read.h"
#include "shell/kind_ranking.h"
#include "shell/table_io.h"
#include "tables/action_names.h"
#include "tables/item_names.h"
#include "test_support.h"

namespace orvanel::test {
namespace {

// Bytes that differ from page to page, so that a page read from the wrong
// place shows.
Bytes Pattern(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 4096) % 251 + 1);
  return bytes;
}

Bytes Whole(const LoadBuffer& data) { return Bytes(data.Data(), data.Data() + data.Size()); }

TEST(LoadFileTest, GivesTheFilesBytesAndBringsBackThePagesPassed) {
  TempFolder folder;
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4095}, std::size_t{3} << 20}) {
    const Bytes bytes = Pattern(size);
    const LoadBuffer data = LoadFile(folder.Write("table.dat", bytes));
    ASSERT_EQ(data.Size(), size);
    // Every page given back is read again from the file, wherever the
    // reader looks after.
    data.Passed(size / 2);
    data.Passed(size);
    EXPECT_EQ(Whole(data), bytes) << size << " bytes";
    // A second reader from the start gives them back again.
    data.Passed(size / 4);
    EXPECT_EQ(Whole(data), bytes) << size << " bytes, read again";
    EXPECT_EQ(data.At(size), 0) << "past the end";
    EXPECT_FALSE(data.LostBytes());
  }
}

TEST(LoadFileTest, RefusesWhatAWholeReadRefuses) {
  TempFolder folder;
  std::filesystem::create_directories(folder.File("folder.dat"));
  const std::string file = folder.Write("table.dat", T("12345"));
  const std::pair<std::string, const char*> cases[] = {
      {folder.File("folder.dat"), "это папка"},
      {"/dev/zero", "не обычный файл"},
      {folder.File("missing.dat"), "такого файла или папки нет"},
  };
  for (const auto& [name, says] : cases) {
    const std::string& path = name;
    const std::string message = UserErrorOf([&] { LoadFile(path); });
    EXPECT_NE(message.find(says), std::string::npos) << path << ": " << message;
  }
  EXPECT_NE(UserErrorOf([&] { LoadFile(file, 4); }).find("слишком велик"), std::string::npos);
}

TEST(LoadFileTest, AFileCutShortWhileItIsReadIsRefused) {
  TempFolder folder;
  const Bytes bytes = Pattern(std::size_t{1} << 20);
  const std::string path = folder.Write("table.dat", bytes);
  const LoadBuffer data = LoadFile(path);
  EXPECT_EQ(data.At(100), bytes[100]);
  ASSERT_EQ(::truncate(path.c_str(), 8192), 0);

  // The bytes that are gone read as zeros instead of ending the program.
  EXPECT_EQ(data.At(bytes.size() - 1), 0);
  EXPECT_EQ(data.At(100), bytes[100]);
  EXPECT_TRUE(data.LostBytes());
  const std::string message = UserErrorOf([&] { RefuseLostBytes(data, path); });
  EXPECT_NE(message.find("не удалось дочитать"), std::string::npos) << message;
  EXPECT_NE(message.find("«" + path + "»"), std::string::npos) << message;
}

// Item names with descriptions long enough that the file takes several of
// the writer's blocks.
void FillLargeItemNames(Grid& grid, int rows) {
  PrepareGrid(grid, ItemNamesKind());
  for (int r = 0; r < rows; ++r) {
    grid.SetCellText(0, r, std::to_string(r));
    grid.SetCellText(1, r, "Имя " + std::to_string(r));
    grid.SetCellText(3, r, std::string(100 + r % 300, static_cast<char>('a' + r % 26)));
    grid.SetCellText(4, r, "0000000A");
    grid.InsertRow("", r + 1);
  }
}

TEST(SaveTableTest, ALargeTableGoesOutInBlocksAndReadsBackTheSame) {
  TempFolder folder;
  Grid grid;
  const int rows = 12000;
  FillLargeItemNames(grid, rows);
  NoProgress quiet;
  const std::string path = folder.File("itemname-e.dat");
  SaveTable(grid, ItemNamesKind(), path, quiet);

  const Bytes saved = folder.Read("itemname-e.dat");
  ASSERT_GT(saved.size(), std::size_t{3} << 20);
  EXPECT_EQ(saved, ItemNamesKind().WriteBytes(grid, quiet));
  EXPECT_EQ(LoadBuffer(saved).Dword(kDatHeaderSize), static_cast<std::uint32_t>(rows)) << "the record count";
  Grid loaded;
  const ReadStats stats = LoadTable(path, ItemNamesKind(), loaded, quiet);
  EXPECT_TRUE(stats.Fits());
  EXPECT_EQ(RowsOf(loaded), RowsOf(grid));
  EXPECT_EQ(folder.FileCount(), 1u) << "no temporary file is left";
}

TEST(SaveTableTest, ACellRefusedAfterTheFirstBlocksLeavesTheTargetAsItWas) {
  TempFolder folder;
  Grid grid;
  const int rows = 12000;
  FillLargeItemNames(grid, rows);
  grid.SetCellText(0, rows - 1, "не число");
  const std::string path = folder.Write("itemname-e.dat", T("old bytes"));
  NoProgress quiet;
  try {
    SaveTable(grid, ItemNamesKind(), path, quiet);
    ADD_FAILURE() << "the bad cell was saved";
  } catch (const CellError& error) {
    EXPECT_EQ(error.row, rows - 1);
    EXPECT_EQ(error.column, 0);
  }
  EXPECT_EQ(folder.Read("itemname-e.dat"), T("old bytes"));
  EXPECT_EQ(folder.FileCount(), 1u) << "the part written is thrown away";
}

// Action names whose records take one to seven rows, so that records cross
// the borders of the blocks a large table is written in.
void FillLargeActionNames(Grid& grid, int records) {
  using namespace action_column;
  PrepareGrid(grid, ActionNamesKind());
  int row = 0;
  for (int r = 0; r < records; ++r) {
    const int count = r % 7 + 1;
    for (int i = 0; i < count; ++i, ++row) {
      if (i == 0) {
        grid.SetCellText(kId, row, FormatHexDword(static_cast<std::uint32_t>(r)));
        grid.SetCellText(kNumber, row, std::to_string(r));
        grid.SetCellText(kThird, row, "00000000");
        grid.SetCellText(kGroup, row, "00000001");
        grid.SetCellText(kCount, row, std::to_string(count));
      }
      grid.SetCellText(kValue, row, FormatHexDword(static_cast<std::uint32_t>(i)));
      if (i == count - 1) {
        grid.SetCellText(kName, row, "name " + std::to_string(r));
        grid.SetCellText(kDescription, row, std::string(200 + r % 500, static_cast<char>('a' + r % 26)));
        grid.SetCellText(kCommand, row, "cmd" + std::to_string(r));
      }
      grid.InsertRow("", row + 1);
    }
  }
}

// The rows without the command's byte count, which the reader works out.
Rows WithoutCommandBytes(Rows rows) {
  for (auto& cells : rows) cells.at(action_column::kCommandBytes).clear();
  return rows;
}

TEST(SaveTableTest, RecordsOfManyRowsAcrossTheWritersBlocksComeOutWhole) {
  Grid grid;
  const int records = 3000;
  FillLargeActionNames(grid, records);
  NoProgress quiet;
  const Bytes file = ActionNamesKind().WriteBytes(grid, quiet);
  EXPECT_EQ(LoadBuffer(file).Dword(kDatHeaderSize), static_cast<std::uint32_t>(records))
      << "the record count";
  ReadStats stats;
  EXPECT_EQ(WithoutCommandBytes(ReadRows(ActionNamesKind(), file, &stats)),
            WithoutCommandBytes(RowsOf(grid)));
  EXPECT_TRUE(stats.Fits());

  // A cell refused deep in the table is the one named.
  grid.SetCellText(action_column::kValue, grid.RowCount() - 3, "not hex");
  try {
    ActionNamesKind().WriteBytes(grid, quiet);
    ADD_FAILURE() << "the bad cell was written";
  } catch (const CellError& error) {
    EXPECT_EQ(error.row, grid.RowCount() - 3);
    EXPECT_EQ(error.column, action_column::kValue);
  }
}

// Another program acts on the file once, when the reader is part way
// through it.
class ActsMidway final : public Progress {
 public:
  explicit ActsMidway(std::function<void()> act) : act_(std::move(act)) {}
  void BeginProgress(int, int) override {}
  void StepProgress(int) override {
    if (++steps_ == 1000) act_();
  }
  void SetProgressText(const std::string&) override {}
  void EndProgress() override {}
  bool Acted() const { return steps_ >= 1000; }

 private:
  std::function<void()> act_;
  int steps_ = 0;
};

void WriteAt(const std::string& path, const Bytes& bytes, int flags) {
  const int fd = ::open(path.c_str(), O_WRONLY | flags);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

// A file another program writes while it loads is refused, as one cut short
// is, whether it is written over in place, emptied and written again, or
// replaced by another file: rows of the old file and of the new would
// otherwise come out mixed.
TEST(LoadTableTest, AFileChangedWhileItIsReadIsRefused) {
  TempFolder folder;
  NoProgress quiet;
  Grid grid;
  FillLargeItemNames(grid, 12000);
  const Bytes before = ItemNamesKind().WriteBytes(grid, quiet);
  for (int r = 0; r < 12000; ++r) grid.SetCellText(1, r, "\xCD\xEE\xE2 " + std::to_string(r));
  const Bytes after = ItemNamesKind().WriteBytes(grid, quiet);
  ASSERT_EQ(before.size(), after.size());
  const std::string path = folder.File("itemname-e.dat");
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"written over in place", [&] { WriteAt(path, after, 0); }},
      {"emptied and written again", [&] { WriteAt(path, after, O_TRUNC); }},
      {"replaced by another file",
       [&] {
         folder.Write("new.dat", after);
         std::filesystem::rename(folder.File("new.dat"), path);
       }},
  };
  for (const Case& c : cases) {
    folder.Write("itemname-e.dat", before);
    ActsMidway changing(c.change);
    Grid loaded;
    const std::string message = UserErrorOf([&] { LoadTable(path, ItemNamesKind(), loaded, changing); });
    ASSERT_TRUE(changing.Acted()) << c.what;
    EXPECT_NE(message.find("не удалось дочитать"), std::string::npos) << c.what << ": " << message;
    EXPECT_NE(message.find("«" + path + "»"), std::string::npos) << c.what << ": " << message;

    folder.Write("itemname-e.dat", before);
    ActsMidway ranking(c.change);
    const std::string ranked = UserErrorOf([&] { RankKinds(path, ranking); });
    EXPECT_NE(ranked.find("не удалось дочитать"), std::string::npos) << c.what << ", ranking: " << ranked;
  }
}

// The identity a load gives is that of the file read, which any later
// change of the file no longer has.
TEST(LoadTableTest, GivesTheIdentityOfTheFileRead) {
  TempFolder folder;
  NoProgress quiet;
  Grid grid;
  FillLargeItemNames(grid, 10);
  const std::string path = folder.Write("itemname-e.dat", ItemNamesKind().WriteBytes(grid, quiet));
  FileIdentity read;
  Grid loaded;
  LoadTable(path, ItemNamesKind(), loaded, quiet, &read);
  EXPECT_EQ(IdentityOf(path), read);
  EXPECT_EQ(read.size, std::filesystem::file_size(path));
  Bytes changed = folder.Read("itemname-e.dat");
  changed.back() ^= 1;
  WriteAt(path, changed, 0);
  EXPECT_NE(IdentityOf(path), read);
}

}  // namespace
}  // namespace orvanel::test
