#include "file_io.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <memory>
#include <new>
#include <random>

#include "mapped_file.h"
#include "tables/memory_hint.h"
#include "tables/ui_text.h"
#include "user_error.h"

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

fs::path ToPath(const std::string& utf8) {
  // u8path keeps UTF-8 names intact on every platform.
  return fs::u8path(utf8);
}

std::string Quoted(const std::string& path) { return Tr("«{0}»", path); }

// The longest name of one file or folder, in bytes, on the usual file systems.
constexpr std::size_t kMaxNameBytes = 255;

std::string WithReason(const std::string& message, std::error_code error) {
  return Tr("{0}: {1}.", message, DescribeFileError(error));
}

// Refuses to follow link where the system's protection of shared folders
// would: a link in a sticky folder that others may write into, owned
// neither by the user nor by the folder's owner, may have been planted by
// another user to turn a save onto a file of theirs choosing.
void RefusePlantedLink(const fs::path& link, const std::string& path) {
#ifdef ORVANEL_POSIX_FILES
  struct stat linkInfo {};
  struct stat folderInfo {};
  const fs::path folder = link.has_parent_path() ? link.parent_path() : fs::path(".");
  if (::lstat(link.c_str(), &linkInfo) != 0 || ::stat(folder.c_str(), &folderInfo) != 0)
    throw std::system_error(LastError());
  const bool shared = (folderInfo.st_mode & S_ISVTX) != 0 && (folderInfo.st_mode & S_IWOTH) != 0;
  if (shared && linkInfo.st_uid != ::geteuid() && linkInfo.st_uid != folderInfo.st_uid)
    throw UserError(
        Tr("Не удалось сохранить файл {0}: ссылку {1} в общей папке создал другой пользователь, через "
           "неё файл не сохраняется.",
           Quoted(path), Quoted(link.u8string())));
#else
  (void)link;
  (void)path;
#endif
}

// The file a path names, with every symbolic link on the way followed; a
// link whose file does not exist yet gives the name that file will have.
fs::path FollowLinks(const fs::path& path, const std::string& given) {
  fs::path file = path;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(file, ec))) return file;
    RefusePlantedLink(file, given);
    const fs::path link = fs::read_symlink(file, ec);
    if (ec) throw std::system_error(ec);
    file = link.is_absolute() ? link : (file.parent_path() / link).lexically_normal();
  }
  throw std::system_error(std::make_error_code(std::errc::too_many_symbolic_link_levels));
}

// Flushes a file's bytes, or a folder's entries, to the disk where the
// platform lets a program ask for it.
void FlushToDisk(const fs::path& path, bool folder) {
#ifdef ORVANEL_POSIX_FILES
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
  if (fd < 0) throw std::system_error(LastError());
  const int result = ::fsync(fd);
  const int error = errno;
  ::close(fd);
  // Some file systems cannot flush a folder; the rename is then as durable
  // as they make it.
  if (result != 0 && !(folder && (error == EINVAL || error == ENOTSUP)))
    throw std::system_error(std::error_code(error, std::generic_category()));
#else
  (void)path;
  (void)folder;
#endif
}

#ifdef ORVANEL_POSIX_FILES
// Gives to the owner and group of from, as far as the process may: an
// ordinary user keeps at least the group when it belongs to it.
void CopyOwnerAndGroup(const struct stat& from, const fs::path& to) {
  if (::chown(to.c_str(), from.st_uid, from.st_gid) == 0) return;
  if (errno != EPERM) throw std::system_error(LastError());
  if (::chown(to.c_str(), static_cast<uid_t>(-1), from.st_gid) != 0 && errno != EPERM)
    throw std::system_error(LastError());
}
#endif

void CopyIdentity(const fs::path& target, const fs::path& temporary) {
#ifdef ORVANEL_POSIX_FILES
  // The target as it stands, never a file a link put in its place since.
  struct stat info {};
  if (::lstat(target.c_str(), &info) != 0) throw std::system_error(LastError());
  if (!S_ISREG(info.st_mode))
    throw std::system_error(std::make_error_code(std::errc::operation_not_permitted));
  // The owner first: changing it may clear the set-id bits.
  CopyOwnerAndGroup(info, temporary);
  if (::chmod(temporary.c_str(), info.st_mode & 07777) != 0) throw std::system_error(LastError());
#else
  fs::permissions(temporary, fs::status(target).permissions(), fs::perm_options::replace);
#endif
}

// The permission bits a newly created file gets: 0666 less the umask.
fs::perms NewFileMode() {
#ifdef ORVANEL_POSIX_FILES
  // Read where the system shows it; setting the mask to learn it would
  // change it for a moment for every thread.
  unsigned mask = 022;
  if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, status))
      if (std::sscanf(line, "Umask: %o", &mask) == 1) break;
    std::fclose(status);
  }
  return static_cast<fs::perms>(0666 & ~mask);
#else
  return fs::perms::owner_read | fs::perms::owner_write;
#endif
}

// An empty file only its owner can read, created where no file or link is.
void CreateExclusively(const fs::path& file) {
#ifdef ORVANEL_POSIX_FILES
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) throw std::system_error(LastError());
  ::close(fd);
#else
  std::error_code ec;
  if (fs::exists(fs::symlink_status(file, ec)))
    throw std::system_error(std::make_error_code(std::errc::file_exists));
  std::ofstream create(file, std::ios::binary | std::ios::trunc);
  if (!create) throw std::system_error(LastError());
#endif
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

#ifdef ORVANEL_POSIX_FILES
// Whether the folder open as fd is still the one named path.
bool StillNamedBy(int fd, const fs::path& path) {
  struct stat open {};
  struct stat named {};
  return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

// Removes a save's folder that no save holds locked: one a killed save
// left. Only a real folder of this user's is touched, and only the files
// right inside it, so that nothing another user put there is followed.
void RemoveIfAbandoned(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && info.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      StillNamedBy(fd, folder)) {
    const int listing = ::dup(fd);
    if (DIR* entries = listing >= 0 ? ::fdopendir(listing) : nullptr) {
      while (const dirent* entry = ::readdir(entries)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") ::unlinkat(fd, name.c_str(), 0);
      }
      ::closedir(entries);
    } else if (listing >= 0) {
      ::close(listing);
    }
    ::rmdir(folder.c_str());
  }
  ::close(fd);
}
#endif

// The folders of earlier saves of target beside it that were killed.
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

// The private folder of one save, locked while the save runs and removed
// with whatever is left in it when the save ends.
class SaveFolder {
 public:
  SaveFolder(const fs::path& pattern, const SaveSteps& steps) {
    // A later save may take a folder made a moment ago for one a killed
    // save left, before it is locked; it is then made again.
    for (int attempt = 0; attempt < 16; ++attempt) {
      path_ = steps.makeFolder(pattern);
      if (Lock()) return;
    }
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  }
  ~SaveFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
#ifdef ORVANEL_POSIX_FILES
    if (lock_ >= 0) ::close(lock_);
#endif
  }
  SaveFolder(const SaveFolder&) = delete;
  SaveFolder& operator=(const SaveFolder&) = delete;

  const fs::path& path() const { return path_; }

 private:
  // Whether the folder is locked and still there.
  bool Lock() {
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

  fs::path path_;
  int lock_ = -1;
};

}  // namespace

std::error_code LastError() {
  const int number = errno;
  return number != 0 ? std::error_code(number, std::generic_category())
                     : std::make_error_code(std::errc::io_error);
}

std::string BaseName(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DescribeFileError(std::error_code error) {
  if (error == std::errc::no_space_on_device) return Tr("на диске нет места");
  if (error == std::errc::file_too_large) return Tr("файл больше, чем разрешено");
  if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted)
    return Tr("нет доступа");
  if (error == std::errc::read_only_file_system) return Tr("файловая система доступна только для чтения");
  if (error == std::errc::no_such_file_or_directory) return Tr("такого файла или папки нет");
  if (error == std::errc::is_a_directory) return Tr("это папка, а не файл");
  if (error == std::errc::not_a_directory) return Tr("часть пути не является папкой");
  if (error == std::errc::broken_pipe) return Tr("получатель закрыл канал");
  if (error == std::errc::bad_file_descriptor) return Tr("файл или поток закрыт");
  if (error == std::errc::too_many_symbolic_link_levels) return Tr("слишком длинная цепочка ссылок");
  if (error == std::errc::not_enough_memory) return Tr("не хватает памяти");
  if (error == std::errc::io_error) return Tr("ошибка ввода-вывода");
  if (error == std::errc::filename_too_long) return Tr("слишком длинное имя файла");
  return Tr("системная ошибка {0}", error.value());
}

namespace {

// The size of the regular file at path, when it is at most maxBytes. A
// missing file, a directory, a device, a FIFO or a larger file is refused.
std::uint64_t SizeOfReadableFile(const std::string& path, std::uint64_t maxBytes) {
  const fs::path file = ToPath(path);
  std::error_code ec;
  // The type is checked before the file is opened: opening a FIFO would wait
  // for a writer, and a device may never end.
  const fs::file_status status = fs::status(file, ec);
  if (!fs::exists(status))
    throw UserError(WithReason(Tr("Не удалось открыть файл {0}", Quoted(path)),
                               ec ? ec : std::make_error_code(std::errc::no_such_file_or_directory)));
  if (fs::is_directory(status)) throw UserError(Tr("{0} — это папка, а не файл.", Quoted(path)));
  if (!fs::is_regular_file(status))
    throw UserError(Tr("{0} — не обычный файл (устройство, канал или сокет); читаются только обычные файлы.",
                       Quoted(path)));
  const std::uintmax_t size = fs::file_size(file, ec);
  if (ec) throw UserError(WithReason(Tr("Не удалось узнать размер файла {0}", Quoted(path)), ec));
  if (size > maxBytes)
    throw UserError(Tr("Файл {0} слишком велик ({1} байт): таблица не бывает больше {2} МиБ.", Quoted(path),
                       size, maxBytes >> 20));
  return size;
}

}  // namespace

Bytes ReadWholeFile(const std::string& path, std::uint64_t maxBytes) {
  const fs::path file = ToPath(path);
  const std::uint64_t size = SizeOfReadableFile(path, maxBytes);

  Bytes bytes;
  try {
    bytes.reserve(static_cast<std::size_t>(size));
    PreferHugePages(bytes.data(), bytes.capacity());
    bytes.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    throw UserError(Tr("Не хватает памяти, чтобы прочитать файл {0}.", Quoted(path)));
  }
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  if (!in)
    throw UserError(WithReason(Tr("Не удалось открыть файл {0} для чтения", Quoted(path)), LastError()));
  // One read of the whole file; a file that shrank meanwhile gives what it holds.
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) throw UserError(WithReason(Tr("Не удалось прочитать файл {0}", Quoted(path)), LastError()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

LoadBuffer LoadFile(const std::string& path, std::uint64_t maxBytes) {
  if (SizeOfReadableFile(path, maxBytes) > 0)
    if (auto mapped = MapFileForReading(path, maxBytes)) return LoadBuffer(std::move(mapped));
  return LoadBuffer(ReadWholeFile(path, maxBytes));
}

void RefuseLostBytes(const LoadBuffer& data, const std::string& path) {
  if (data.LostBytes())
    throw UserError(
        Tr("Файл {0} не удалось дочитать: пока он читался, его укоротила другая программа или "
           "диск не отдал его байты. Откройте его ещё раз.",
           Quoted(path)));
}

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

const SaveSteps& PlatformSaveSteps() {
  static const SaveSteps steps{
      MakePrivateFolder,
      CopyIdentity,
      [](const fs::path& file) { FlushToDisk(file, false); },
      [](const fs::path& from, const fs::path& to) { fs::rename(from, to); },
      [](const fs::path& folder) { FlushToDisk(folder, true); },
  };
  return steps;
}

void WriteFileThrough(const std::string& path, const std::function<void(const std::string&)>& write) {
  WriteFileThrough(path, write, PlatformSaveSteps());
}

namespace {

// Refuses a target the user may not write, as a read-only file: replacing
// it by a rename would otherwise succeed wherever the folder is writable.
void RefuseReadOnly(const fs::path& target, const std::string& path) {
#ifdef ORVANEL_POSIX_FILES
  if (::geteuid() == 0) return;  // the super-user may write any file
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0 || errno != EACCES) return;
#else
  if ((fs::status(target).permissions() & fs::perms::owner_write) != fs::perms::none) return;
#endif
  throw UserError(Tr("Не удалось сохранить файл {0}: файл только для чтения.", Quoted(path)));
}

// Why a save's private folder could not be made; a folder the user may not
// write into is named, for it is the cause.
UserError FolderFailure(const std::string& path, const fs::path& folder, std::error_code error) {
  if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted) {
    std::error_code ignored;
    const fs::path shown = folder.empty() ? fs::current_path(ignored) : folder;
    return UserError(Tr("Не удалось сохранить файл {0}: нет доступа к папке {1}.", Quoted(path),
                        Quoted(shown.u8string())));
  }
  return UserError(WithReason(Tr("Не удалось сохранить файл {0}", Quoted(path)), error));
}

}  // namespace

void WriteFileThrough(const std::string& path, const std::function<void(const std::string&)>& write,
                      const SaveSteps& steps) {
  fs::path target;
  try {
    target = FollowLinks(ToPath(path), path);
  } catch (const std::system_error& e) {
    throw UserError(
        WithReason(Tr("Не удалось найти файл, на который указывает ссылка {0}", Quoted(path)), e.code()));
  }
  const fs::path folder = target.parent_path();
  std::error_code ec;
  if (!folder.empty() && !fs::is_directory(folder, ec))
    throw UserError(Tr("Папка {0} не существует.", Quoted(folder.u8string())));
  const fs::file_status status = fs::status(target, ec);
  const bool replacing = fs::exists(status);
  if (fs::is_directory(status)) throw UserError(Tr("{0} — это папка, а не файл.", Quoted(path)));
  if (replacing && !fs::is_regular_file(status))
    throw UserError(Tr("{0} — не обычный файл (устройство или канал); сохранить можно только в обычный файл.",
                       Quoted(path)));
  if (replacing) RefuseReadOnly(target, path);

  RemoveAbandonedSaves(target);
  std::unique_ptr<SaveFolder> saveFolder;
  try {
    saveFolder = std::make_unique<SaveFolder>(SaveFolderPattern(target), steps);
  } catch (const std::system_error& e) {
    throw FolderFailure(path, folder, e.code());
  }
  // The file keeps the target's name, for libraries that look at it.
  const fs::path temporary = saveFolder->path() / target.filename();
  try {
    CreateExclusively(temporary);
    write(temporary.u8string());
    if (replacing)
      steps.copyIdentity(target, temporary);
    else
      fs::permissions(temporary, NewFileMode(), fs::perm_options::replace);
    steps.flushFile(temporary);
    steps.rename(temporary, target);
  } catch (const std::system_error& e) {
    throw UserError(WithReason(Tr("Не удалось сохранить файл {0}", Quoted(path)), e.code()));
  } catch (const std::bad_alloc&) {
    throw UserError(Tr("Не хватает памяти, чтобы сохранить файл {0}.", Quoted(path)));
  }
  saveFolder.reset();
  // The new bytes are in place; a folder that cannot be flushed leaves the
  // rename as durable as the file system makes it, which is no reason to
  // call the save failed.
  try {
    steps.flushFolder(folder.empty() ? fs::path(".") : folder);
  } catch (const std::system_error&) {
  }
}

void WriteFileAtomically(const std::string& path, const Bytes& bytes) {
  WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
  WriteFileStreamed(
      path, [&](std::ostream& out) { out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); });
}

void WriteFileStreamed(const std::string& path, const std::function<void(std::ostream& out)>& write) {
  WriteFileThrough(path, [&](const std::string& temporaryPath) {
    errno = 0;
    std::ofstream out(ToPath(temporaryPath), std::ios::binary | std::ios::trunc);
    if (!out) throw std::system_error(LastError());
    write(out);
    out.close();
    if (!out) throw std::system_error(LastError());
  });
}

}  // namespace orvanel
