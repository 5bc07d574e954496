#include "file_save_folder.h"

#include <cerrno>
#include <random>
#include <string>
#include <system_error>

#include "file_errors.h"

#if defined(__unix__) || defined(__APPLE__)
#define ORVANEL_POSIX_FILES 1
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace orvanel {
namespace fs = std::filesystem;

namespace {

// The longest name of one file or folder, in bytes, on the usual file systems.
constexpr std::size_t kMaxNameBytes = 255;

#ifdef ORVANEL_POSIX_FILES
// Whether the folder open as fd is still the one named path.
bool StillNamedBy(int fd, const fs::path& path) {
  struct stat open {};
  struct stat named {};
  return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

// Removes the entries of the folder open as fd: files, and where depth
// allows, folders of this user's with what they hold in turn. Links are
// removed, never followed.
void RemoveEntries(int fd, int depth) {
  const int listing = ::dup(fd);
  DIR* entries = listing >= 0 ? ::fdopendir(listing) : nullptr;
  if (!entries) {
    if (listing >= 0) ::close(listing);
    return;
  }
  while (const dirent* entry = ::readdir(entries)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info {};
    if (::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISDIR(info.st_mode)) {
      ::unlinkat(fd, name.c_str(), 0);
      continue;
    }
    if (depth == 0 || info.st_uid != ::geteuid()) continue;
    const int inner = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (inner < 0) continue;
    RemoveEntries(inner, depth - 1);
    ::close(inner);
    ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
  }
  ::closedir(entries);
}

// Removes a save's folder that no save holds locked: one a killed save
// left. Only a real folder of this user's is touched, with the files in it
// and the folder a save of a file in it left there, so that nothing another
// user put there is followed.
void RemoveIfAbandoned(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && info.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      StillNamedBy(fd, folder)) {
    RemoveEntries(fd, 1);
    ::rmdir(folder.c_str());
  }
  ::close(fd);
}
#endif

}  // namespace

fs::path SaveFolderPattern(const fs::path& target) {
  const std::string prefix = ".", suffix = ".orvanel-save-XXXXXX";
  std::string name = target.filename().u8string();
  // The folder's name must fit where the target's name fits: a long name is
  // cut, at a character's start, to leave room for the dot and the suffix.
  const std::size_t room = kMaxNameBytes - prefix.size() - suffix.size();
  if (name.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return target.parent_path() / fs::u8path(prefix + name + suffix);
}

fs::path MakePrivateFolder(const fs::path& pattern) {
#ifdef ORVANEL_POSIX_FILES
  std::string name = pattern.string();
  if (::mkdtemp(name.data()) == nullptr) throw std::system_error(LastError());
  return fs::path(name);
#else
  std::random_device seed;
  std::mt19937 random(seed());
  std::string name = pattern.u8string();
  const std::size_t xs = name.size() - 6;
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (std::size_t i = xs; i < name.size(); ++i)
      name[i] = "abcdefghijklmnopqrstuvwxyz0123456789"[random() % 36];
    if (fs::create_directory(fs::u8path(name))) return fs::u8path(name);
  }
  throw std::system_error(std::make_error_code(std::errc::file_exists));
#endif
}

void RemoveAbandonedSaves(const fs::path& target) {
#ifdef ORVANEL_POSIX_FILES
  const fs::path pattern = SaveFolderPattern(target);
  const std::string prefix =
      pattern.filename().u8string().substr(0, pattern.filename().u8string().size() - 6);
  const fs::path folder = pattern.parent_path().empty() ? fs::path(".") : pattern.parent_path();
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().u8string();
    if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0)
      RemoveIfAbandoned(it->path());
  }
#else
  (void)target;
#endif
}

SaveFolder::SaveFolder(const fs::path& pattern, const MakeFolder& makeFolder) {
  // A later save may take a folder made a moment ago for one a killed
  // save left, before it is locked; it is then made again.
  for (int attempt = 0; attempt < 16; ++attempt) {
    path_ = makeFolder(pattern);
    if (Lock()) return;
  }
  throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
}

SaveFolder::~SaveFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
#ifdef ORVANEL_POSIX_FILES
  if (lock_ >= 0) ::close(lock_);
#endif
}

bool SaveFolder::Lock() {
#ifdef ORVANEL_POSIX_FILES
  lock_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (lock_ < 0) {
    if (errno == ENOENT) return false;
    throw std::system_error(LastError());
  }
  if (::flock(lock_, LOCK_EX) != 0) throw std::system_error(LastError());
  if (StillNamedBy(lock_, path_)) return true;
  ::close(lock_);
  lock_ = -1;
  return false;
#else
  return true;
#endif
}

}  // namespace orvanel
