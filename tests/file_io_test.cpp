#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "editor_fakes.h"
#include "shell/file_read.h"
#include "shell/file_save.h"
#include "shell/file_save_folder.h"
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
    // A file its owner may not write is replaced by the super-user alone;
    // anyone else's save refuses it and leaves it as it was.
    if ((mode & fs::perms::owner_write) == fs::perms::none && ::geteuid() != 0) {
      EXPECT_THROW(WriteFileAtomically(target, kNew), UserError) << std::oct << static_cast<int>(mode);
      EXPECT_EQ(folder.Read("table.dat"), kOld) << std::oct << static_cast<int>(mode);
      fs::permissions(target, fs::perms(0600));
      continue;
    }
    WriteFileAtomically(target, kNew);
    EXPECT_EQ(folder.Read("table.dat"), kNew) << std::oct << static_cast<int>(mode);
    EXPECT_EQ(Mode(target), mode) << std::oct << static_cast<int>(mode);
    fs::permissions(target, fs::perms(0600));
  }
  EXPECT_EQ(Names(), std::vector<std::string>{"table.dat"});

  // A new file gets what the umask leaves, not the temporary file's 0600.
  const mode_t mask = ::umask(027);
  WriteFileAtomically(folder.File("new.dat"), kNew);
  ::umask(mask);
  EXPECT_EQ(Mode(folder.File("new.dat")), fs::perms(0640));
}

// The value of the extended attribute name of path; empty when it has none.
std::string Attribute(const std::string& path, const char* name) {
  char value[256];
  const ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
  return size < 0 ? std::string() : std::string(value, static_cast<std::size_t>(size));
}

// An access list that lets the user nobody read and write, as the system
// stores it: a version, then (tag, permissions, id) entries.
std::string AccessListForNobody() {
  std::string list;
  auto put = [&list](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) list += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  put(2, 4);
  const std::uint32_t entries[][3] = {{0x01, 6, 0xFFFFFFFF},
                                      {0x02, 6, 65534},
                                      {0x04, 4, 0xFFFFFFFF},
                                      {0x10, 6, 0xFFFFFFFF},
                                      {0x20, 0, 0xFFFFFFFF}};
  for (const auto& entry : entries) {
    put(entry[0], 2);
    put(entry[1], 2);
    put(entry[2], 4);
  }
  return list;
}

// A save keeps the extended attributes of the file it replaces, and with
// them an access list that gives a second user the table.
TEST_F(FileIoTest, ASaveKeepsTheExtendedAttributesAndAnAccessList) {
  const std::string target = folder.Write("table.dat", kOld);
  if (::setxattr(target.c_str(), "user.origin", "game", 4, 0) != 0)
    GTEST_SKIP() << "the file system holds no extended attributes here";
  const std::string list = AccessListForNobody();
  const bool withList =
      ::setxattr(target.c_str(), "system.posix_acl_access", list.data(), list.size(), 0) == 0;
  const std::string listSet = Attribute(target, "system.posix_acl_access");
  const fs::perms mode = Mode(target);
  WriteFileAtomically(target, kNew);
  EXPECT_EQ(folder.Read("table.dat"), kNew);
  EXPECT_EQ(Attribute(target, "user.origin"), "game");
  if (withList) {
    EXPECT_EQ(Attribute(target, "system.posix_acl_access"), listSet) << "the access list";
    EXPECT_EQ(Mode(target), mode);
  }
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

// The folder a save of target uses, with its XXXXXX replaced by letters.
fs::path SaveFolderNamed(const std::string& target, const std::string& letters) {
  std::string name = SaveFolderPattern(fs::path(target)).string();
  return fs::path(name.replace(name.size() - 6, 6, letters));
}

TEST_F(FileIoTest, ASaveRemovesTheFolderThatAKilledSaveLeftButNotARunningSaves) {
  const std::string target = folder.Write("table.dat", kOld);
  EXPECT_EQ(SaveFolderPattern(fs::path(target)).filename(), ".table.dat.orvanel-save-XXXXXX");
  const fs::path killed = SaveFolderNamed(target, "abc123");
  fs::create_directory(killed);
  std::ofstream(killed / "table.dat") << std::string(100000, 'x');

  // A second save of the same target while the first is writing.
  bool nestedLanded = false;
  WriteFileThrough(target, [&](const std::string& temporary) {
    WriteNew(temporary);
    WriteFileAtomically(target, T("nested"));
    nestedLanded = folder.Read("table.dat") == T("nested");
    EXPECT_TRUE(fs::exists(temporary)) << "the running save's file was taken";
  });
  EXPECT_TRUE(nestedLanded);
  EXPECT_EQ(folder.Read("table.dat"), kNew);
  EXPECT_EQ(Names(), std::vector<std::string>{"table.dat"});

  // A folder locked by a save of another process is left alone.
  const fs::path running = SaveFolderNamed(target, "run456");
  fs::create_directory(running);
  const int lock = ::open(running.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  WriteFileAtomically(target, kOld);
  EXPECT_TRUE(fs::is_directory(running));
  ::close(lock);
  WriteFileAtomically(target, kNew);
  EXPECT_EQ(Names(), std::vector<std::string>{"table.dat"});
}

// Another program plants links where a save might write: at the name saves
// once used, among the names saves use now, and inside the save's own
// folder between making it and creating the file. None is written through.
TEST_F(FileIoTest, ALinkPlantedWhereASaveWritesIsNeverFollowed) {
  const std::string victim = folder.Write("victim", T("secret"));
  fs::permissions(victim, fs::perms(0600));
  const std::string target = folder.Write("table.dat", kOld);
  fs::create_symlink(victim, folder.File(".table.dat.orvanel-save"));
  fs::create_symlink(victim, SaveFolderNamed(target, "zzzzzz"));
  WriteFileThrough(target, [&](const std::string& temporary) {
    struct stat file {};
    struct stat own {};
    ASSERT_EQ(::lstat(temporary.c_str(), &file), 0);
    ASSERT_EQ(::lstat(fs::path(temporary).parent_path().c_str(), &own), 0);
    EXPECT_TRUE(S_ISREG(file.st_mode));
    EXPECT_EQ(file.st_mode & 07777, 0600u);
    EXPECT_TRUE(S_ISDIR(own.st_mode));
    EXPECT_EQ(own.st_mode & 07777, 0700u);
    WriteNew(temporary);
  });
  EXPECT_EQ(folder.Read("table.dat"), kNew);
  EXPECT_EQ(folder.Read("victim"), T("secret"));

  SaveSteps steps = PlatformSaveSteps();
  steps.makeFolder = [&](const fs::path& pattern) {
    fs::path made = PlatformSaveSteps().makeFolder(pattern);
    fs::create_symlink(victim, made / "table.dat");
    return made;
  };
  const std::string message = UserErrorOf([&] { WriteFileThrough(target, WriteNew, steps); });
  EXPECT_NE(message.find("«" + target + "»"), std::string::npos) << message;
  EXPECT_EQ(folder.Read("victim"), T("secret"));
  EXPECT_EQ(Mode(victim), fs::perms(0600));
  EXPECT_EQ(folder.Read("table.dat"), kNew);
  EXPECT_EQ(Names(), (std::vector<std::string>{".table.dat.orvanel-save",
                                               SaveFolderNamed(target, "zzzzzz").filename().string(),
                                               "table.dat", "victim"}));
}

// A link as target in a shared sticky folder is followed only when it
// belongs to the user or to the folder's owner.
TEST_F(FileIoTest, ALinkInASharedStickyFolderIsFollowedOnlyWhenTheSystemWouldFollowIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the super-user may give a link to another user";
  const std::string victim = folder.Write("victim", T("secret"));
  fs::permissions(victim, fs::perms(0600));
  const std::string shared = folder.File("shared");
  struct Case {
    uid_t folderOwner, linkOwner;
    bool followed;
  };
  const Case cases[] = {
      {0, 4321, false},     // planted by another user in the super-user's folder
      {1234, 4321, false},  // planted by a user who does not own the folder
      {0, 0, true},         // the user's own link
      {4321, 4321, true},   // the folder owner's link
  };
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.folderOwner) + "/" + std::to_string(c.linkOwner);
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, c.folderOwner), 0);
    const std::string link = shared + "/table.dat";
    fs::create_symlink(victim, link);
    ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
    const std::string message = UserErrorOf([&] { WriteFileAtomically(link, kNew); });
    EXPECT_EQ(folder.Read("victim"), c.followed ? kNew : T("secret")) << what << ": " << message;
    if (!c.followed) {
      EXPECT_NE(message.find("ссылку «" + link + "»"), std::string::npos) << what << ": " << message;
    }
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link))) << what;
    fs::remove_all(shared);
    folder.Write("victim", T("secret"));
  }
  // Outside a sticky folder that others may write into, the link is followed.
  fs::create_directory(shared);
  ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
  fs::create_symlink(victim, shared + "/table.dat");
  ASSERT_EQ(::lchown((shared + "/table.dat").c_str(), 4321, 4321), 0);
  WriteFileAtomically(shared + "/table.dat", kNew);
  EXPECT_EQ(folder.Read("victim"), kNew);
}

// A link met anywhere on the way to the target, in any folder of its path
// and inside the text of other links, is followed only where the system's
// protection of shared folders would follow it.
TEST_F(FileIoTest, ALinkAnywhereOnThePathIsFollowedOnlyWhereTheSystemWouldFollowIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the super-user may give a link to another user";
  fs::create_directory(folder.File("private"));
  fs::permissions(folder.File("private"), fs::perms(0700));
  const std::string shared = folder.File("shared");
  struct Case {
    const char* what;
    uid_t folderOwner;
    std::vector<std::pair<const char*, uid_t>> links;  // each link in shared, with its owner
    const char* saved;                                 // the path saved to, below the test's folder
    const char* refused;                               // the link named, or null when followed
  };
  const Case cases[] = {
      {"a link one folder up planted by another user",
       0,
       {{"sub", 4321}},
       "shared/sub/secret.dat",
       "shared/sub"},
      {"planted by a user who does not own the folder",
       1234,
       {{"sub", 4321}},
       "shared/sub/secret.dat",
       "shared/sub"},
      {"the user's own link", 0, {{"sub", 0}}, "shared/sub/secret.dat", nullptr},
      {"the folder owner's link", 4321, {{"sub", 4321}}, "shared/sub/secret.dat", nullptr},
      {"reached through a link of the user's outside the shared folder",
       0,
       {{"sub", 4321}},
       "mine/secret.dat",
       "shared/sub"},
      {"the second link of a chain",
       0,
       {{"first", 0}, {"sub", 4321}},
       "shared/first/secret.dat",
       "shared/sub"},
  };
  for (const Case& c : cases) {
    folder.Write("private/secret.dat", T("secret"));
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, c.folderOwner), 0);
    for (const auto& [name, owner] : c.links) {
      const std::string link = shared + "/" + name;
      fs::create_symlink(std::string(name) == "first" ? "sub" : "../private", link);
      ASSERT_EQ(::lchown(link.c_str(), owner, owner), 0);
    }
    fs::create_symlink("shared/sub", folder.File("mine"));
    const std::string message = UserErrorOf([&] { WriteFileAtomically(folder.File(c.saved), kNew); });
    EXPECT_EQ(folder.Read("private/secret.dat"), c.refused ? T("secret") : kNew) << c.what << ": " << message;
    if (c.refused) {
      EXPECT_EQ(message, "Не удалось сохранить файл «" + folder.File(c.saved) + "»: ссылку «" +
                             folder.File(c.refused) +
                             "» в общей папке создал другой пользователь, через неё файл не сохраняется.")
          << c.what;
      EXPECT_EQ(std::distance(fs::directory_iterator(folder.File("private")), {}), 1) << c.what;
    }
    fs::remove_all(shared);
    fs::remove(folder.File("mine"));
  }
}

// A regular file another user made in a shared sticky folder is never
// replaced, as the system refuses to open it for writing there: it may have
// been planted to receive the data and keep the planter as its owner.
TEST_F(FileIoTest, AFileOfAnotherUserInASharedStickyFolderIsNeverReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the super-user may give a file to another user";
  const std::string shared = folder.File("shared");
  struct Case {
    mode_t folderMode;
    uid_t folderOwner, fileOwner;
    bool replaced;
  };
  const Case cases[] = {
      {01777, 0, 4321, false},     // planted in the super-user's shared folder
      {01777, 1234, 4321, false},  // by a user who does not own the folder
      {01777, 0, 0, true},         // the user's own file
      {01777, 4321, 4321, true},   // the folder owner's file
      {0777, 0, 4321, true},       // a folder that is not sticky
      {01775, 0, 4321, true},      // a sticky folder others may not write into
  };
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.folderMode) + " " + std::to_string(c.folderOwner) + "/" +
                             std::to_string(c.fileOwner);
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
    ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, c.folderOwner), 0);
    const std::string target = folder.Write("shared/out.csv", kOld);
    ASSERT_EQ(::chown(target.c_str(), c.fileOwner, c.fileOwner), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0666), 0);
    const std::string message = UserErrorOf([&] { WriteFileAtomically(target, kNew); });
    EXPECT_EQ(folder.Read("shared/out.csv"), c.replaced ? kNew : kOld) << what << ": " << message;
    if (!c.replaced) {
      EXPECT_EQ(message, "Не удалось сохранить файл «" + target +
                             "»: его в общей папке создал другой пользователь, такой файл не заменяется.")
          << what;
      EXPECT_EQ(std::distance(fs::directory_iterator(shared), {}), 1) << what;
    }
    fs::remove_all(shared);
  }
}

// While it lives, file access runs as the user nobody when the test runs as
// the super-user, whom permission bits do not stop.
class AsNobody {
 public:
  AsNobody() : wasRoot_(::geteuid() == 0) {
    if (wasRoot_ && ::seteuid(65534) != 0) ADD_FAILURE() << "seteuid to nobody failed";
  }
  ~AsNobody() {
    if (wasRoot_ && ::seteuid(0) != 0) ADD_FAILURE() << "seteuid back to root failed";
  }
  AsNobody(const AsNobody&) = delete;
  AsNobody& operator=(const AsNobody&) = delete;

 private:
  bool wasRoot_;
};

TEST_F(FileIoTest, AFileTheUserMayNotWriteIsRefusedAsReadOnly) {
  const std::string open = folder.File("open");
  fs::create_directory(open);
  fs::permissions(folder.File(""), fs::perms(0755));
  fs::permissions(open, fs::perms(0777));  // the folder does not stop the save
  const std::string target = folder.Write("open/table.dat", kOld);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
  }
  fs::permissions(target, fs::perms(0444));
  std::string message;
  {
    AsNobody user;
    message = UserErrorOf([&] { WriteFileAtomically(target, kNew); });
  }
  EXPECT_EQ(message, "Не удалось сохранить файл «" + target + "»: файл только для чтения.");
  EXPECT_EQ(folder.Read("open/table.dat"), kOld);
  EXPECT_EQ(std::distance(fs::directory_iterator(open), {}), 1);
  if (::geteuid() != 0) return;
  // The super-user may still replace it; it stays read-only.
  WriteFileAtomically(target, kNew);
  EXPECT_EQ(folder.Read("open/table.dat"), kNew);
  EXPECT_EQ(Mode(target), fs::perms(0444));
}

TEST_F(FileIoTest, AFolderTheUserMayNotWriteIntoIsNamed) {
  const std::string locked = folder.File("locked");
  fs::create_directory(locked);
  fs::permissions(folder.File(""), fs::perms(0755));
  fs::permissions(locked, fs::perms(0555));
  const std::string target = locked + "/table.dat";
  std::string message;
  {
    AsNobody user;
    message = UserErrorOf([&] { WriteFileAtomically(target, kNew); });
  }
  EXPECT_EQ(message, "Не удалось сохранить файл «" + target + "»: нет доступа к папке «" + locked + "».");
}

// Two processes save one target over and over at once: every save lands
// whole or reports failure, and none leaves anything behind.
TEST_F(FileIoTest, TwoSavesAtOnceEachLandWhole) {
  const std::string target = folder.Write("table.dat", kOld);
  const Bytes first(200000, 'a'), second(300000, 'b');
  auto saver = [&](const Bytes& mine) -> pid_t {
    const pid_t child = ::fork();
    if (child != 0) return child;
    int status = 0;
    for (int round = 0; round < 60 && status == 0; ++round) {
      try {
        WriteFileAtomically(target, mine);
      } catch (const UserError&) {
        status = 1;
      }
      const Bytes now = folder.Read("table.dat");
      if (now != first && now != second) status = 2;
    }
    ::_exit(status);
  };
  const pid_t a = saver(first), b = saver(second);
  int statusA = 0, statusB = 0;
  ::waitpid(a, &statusA, 0);
  ::waitpid(b, &statusB, 0);
  EXPECT_TRUE(WIFEXITED(statusA) && WEXITSTATUS(statusA) == 0) << statusA;
  EXPECT_TRUE(WIFEXITED(statusB) && WEXITSTATUS(statusB) == 0) << statusB;
  const Bytes last = folder.Read("table.dat");
  EXPECT_TRUE(last == first || last == second);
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
    EXPECT_LE(SaveFolderPattern(fs::u8path(target)).filename().u8string().size(), 255u);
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
  struct Case {
    const char* step;
    SaveSteps steps;
  };
  std::vector<Case> cases(4, {"", PlatformSaveSteps()});
  cases[0].step = "making the folder";
  cases[0].steps.makeFolder = [&](const fs::path&) -> fs::path {
    fail();
    return {};
  };
  cases[1].step = "copy of mode and owner";
  cases[1].steps.copyIdentity = fail;
  cases[2].step = "flush of the file";
  cases[2].steps.flushFile = fail;
  cases[3].step = "rename";
  cases[3].steps.rename = fail;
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
