#include "shell/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "editor_fakes.h"
#include "shell/user_error.h"
#include "test_support.h"

namespace orvanel::test {
namespace {

namespace fs = std::filesystem;

const Bytes kOld = T("old bytes");
const Bytes kNew = T("the new bytes");

// The writer of a save: puts kNew into the temporary file.
void WriteNew(const std::string& temporary) {
  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(kNew.data()), static_cast<std::streamsize>(kNew.size()));
}

// The permission bits of a file (a link is followed).
fs::perms Mode(const std::string& path) { return fs::status(path).permissions() & fs::perms::mask; }

// The message of the UserError that call throws; empty when it throws none.
template <typename Call>
std::string UserErrorOf(Call call) {
  try {
    call();
  } catch (const UserError& e) {
    return e.what();
  }
  return {};
}

class FileIoTest : public ::testing::Test {
 protected:
  // The names in the folder, the temporary files of saves included.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.File("")))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempFolder folder;
};

TEST_F(FileIoTest, ASaveKeepsThePermissionBits) {
  for (const fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0444), fs::perms(0755)}) {
    const std::string target = folder.Write("table.dat", kOld);
    fs::permissions(target, mode);
    WriteFileAtomically(target, kNew);
    EXPECT_EQ(folder.Read("table.dat"), kNew) << std::oct << static_cast<int>(mode);
    EXPECT_EQ(Mode(target), mode) << std::oct << static_cast<int>(mode);
    fs::permissions(target, fs::perms(0600));
  }
  EXPECT_EQ(Names(), std::vector<std::string>{"table.dat"});
}

TEST_F(FileIoTest, ASaveThroughASymbolicLinkWritesTheFileItNamesAndKeepsTheLink) {
  fs::create_directories(folder.File("real"));
  const std::string file = folder.Write("real/table.dat", kOld);
  fs::permissions(file, fs::perms(0600));
  const std::string link = folder.File("link.dat");
  fs::create_symlink("real/table.dat", link);  // relative, as users make them

  WriteFileAtomically(link, kNew);
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
  EXPECT_EQ(fs::read_symlink(link), "real/table.dat");
  EXPECT_EQ(folder.Read("real/table.dat"), kNew);
  EXPECT_EQ(Mode(file), fs::perms(0600));
  EXPECT_EQ(Names(), (std::vector<std::string>{"link.dat", "real"}));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.File("real")), {}), 1);

  // A link whose file does not exist yet gets that file.
  const std::string dangling = folder.File("new-link.dat");
  fs::create_symlink("real/new.dat", dangling);
  WriteFileAtomically(dangling, kNew);
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dangling)));
  EXPECT_EQ(folder.Read("real/new.dat"), kNew);
}

TEST_F(FileIoTest, ASaveByTheSuperUserKeepsTheOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the super-user may give a file to another user";
  const std::string target = folder.Write("table.dat", kOld);
  ASSERT_EQ(::chown(target.c_str(), 4321, 5432), 0);
  WriteFileAtomically(target, kNew);
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 4321u);
  EXPECT_EQ(info.st_gid, 5432u);
}

TEST_F(FileIoTest, ASaveRemovesTheTemporaryFileThatAKilledSaveLeft) {
  const std::string target = folder.Write("table.dat", kOld);
  const fs::path stale = TemporaryFileFor(fs::path(target));
  EXPECT_EQ(stale.filename(), ".table.dat.orvanel-save");
  folder.Write(stale.filename().string(), Bytes(100000, 'x'));
  WriteFileAtomically(target, kNew);
  EXPECT_EQ(folder.Read("table.dat"), kNew);
  EXPECT_EQ(Names(), std::vector<std::string>{"table.dat"});
}

// The temporary file's name fits wherever the target's does: a name of the
// longest length saves, in ASCII and in two-byte Cyrillic alike (cut inside
// a character, which the cut must not split).
TEST_F(FileIoTest, ATargetOfTheLongestNameSaves) {
  std::string cyrillic = std::string(42, 'b');
  for (int i = 0; i < 104; ++i) cyrillic += "д";
  for (const std::string& name : {std::string(251, 'a') + ".dat", cyrillic + "e.dat"}) {
    ASSERT_EQ(name.size(), 255u);
    const std::string target = folder.File(name);
    WriteFileAtomically(target, kOld);
    WriteFileAtomically(target, kNew);
    EXPECT_EQ(folder.Read(name), kNew);
    EXPECT_LE(TemporaryFileFor(fs::u8path(target)).filename().u8string().size(), 255u);
    EXPECT_EQ(Names(), std::vector<std::string>{name});
    fs::remove(target);
  }
  // A name too long for any file says so.
  const std::string message =
      UserErrorOf([&] { WriteFileAtomically(folder.File(std::string(256, 'c')), kNew); });
  EXPECT_NE(message.find("слишком длинное имя файла"), std::string::npos) << message;
}

// A failure at any step of a save leaves the old bytes and no temporary file.
TEST_F(FileIoTest, AFailedStepLeavesTheTargetAndNoTemporaryFile) {
  const auto fail = [](auto...) {
    throw std::system_error(std::make_error_code(std::errc::no_space_on_device));
  };
  const SaveSteps& platform = PlatformSaveSteps();
  struct Case {
    const char* step;
    SaveSteps steps;
  };
  const Case cases[] = {
      {"copy of mode and owner", {fail, platform.flushFile, platform.rename, platform.flushFolder}},
      {"flush of the file", {platform.copyIdentity, fail, platform.rename, platform.flushFolder}},
      {"rename", {platform.copyIdentity, platform.flushFile, fail, platform.flushFolder}},
  };
  const std::string target = folder.Write("table.dat", kOld);
  for (const Case& c : cases) {
    const std::string message = UserErrorOf([&] { WriteFileThrough(target, WriteNew, c.steps); });
    EXPECT_NE(message.find("«" + target + "»"), std::string::npos) << c.step << ": " << message;
    EXPECT_NE(message.find("на диске нет места"), std::string::npos) << c.step << ": " << message;
    EXPECT_EQ(folder.Read("table.dat"), kOld) << c.step;
    EXPECT_EQ(Names(), std::vector<std::string>{"table.dat"}) << c.step;
  }

  // A writer that fails leaves nothing behind either.
  const std::string message = UserErrorOf([&] {
    WriteFileThrough(target, [](const std::string& temporary) {
      WriteNew(temporary);
      throw UserError("the writer gave up");
    });
  });
  EXPECT_EQ(message, "the writer gave up");
  EXPECT_EQ(folder.Read("table.dat"), kOld);
  EXPECT_EQ(Names(), std::vector<std::string>{"table.dat"});
}

TEST_F(FileIoTest, AFolderThatCannotBeFlushedDoesNotFailTheSave) {
  SaveSteps steps = PlatformSaveSteps();
  steps.flushFolder = [](const fs::path&) {
    throw std::system_error(std::make_error_code(std::errc::io_error));
  };
  const std::string target = folder.Write("table.dat", kOld);
  WriteFileThrough(target, WriteNew, steps);
  EXPECT_EQ(folder.Read("table.dat"), kNew);
}

TEST_F(FileIoTest, OnlyARegularFileOrANewNameIsATarget) {
  fs::create_directories(folder.File("folder.dat"));
  const std::pair<std::string, const char*> cases[] = {
      {folder.File("folder.dat"), "это папка"},
      {"/dev/null", "не обычный файл"},
      {folder.File("missing/table.dat"), "не существует"},
  };
  for (const auto& [target, says] : cases) {
    const std::string& path = target;  // a lambda cannot capture a structured binding
    const std::string message = UserErrorOf([&] { WriteFileAtomically(path, kNew); });
    EXPECT_NE(message.find(says), std::string::npos) << target << ": " << message;
  }
  EXPECT_EQ(Names(), std::vector<std::string>{"folder.dat"});
}

TEST_F(FileIoTest, OnlyARegularFileOfATablesSizeIsRead) {
  const std::string file = folder.Write("table.dat", T("12345"));
  EXPECT_EQ(ReadWholeFile(file, 5), T("12345"));

  const std::string fifo = folder.File("fifo.dat");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directories(folder.File("folder.dat"));
  const std::pair<std::string, const char*> cases[] = {
      {folder.File("folder.dat"), "это папка"},
      {fifo, "не обычный файл"},  // opening it would wait for a writer
      {"/dev/zero", "не обычный файл"},
      {folder.File("missing.dat"), "такого файла или папки нет"},
  };
  for (const auto& [name, says] : cases) {
    const std::string& path = name;  // a lambda cannot capture a structured binding
    const std::string message = UserErrorOf([&] { ReadWholeFile(path); });
    EXPECT_NE(message.find("«" + path + "»"), std::string::npos) << path << ": " << message;
    EXPECT_NE(message.find(says), std::string::npos) << path << ": " << message;
  }
  const std::string tooLarge = UserErrorOf([&] { ReadWholeFile(file, 4); });
  EXPECT_NE(tooLarge.find("слишком велик"), std::string::npos) << tooLarge;
}

}  // namespace
}  // namespace orvanel::test
