#include "file_io.h"

#include <cerrno>
#include <fstream>
#include <new>

#include "tables/memory_hint.h"
#include "user_error.h"

#if defined(__unix__) || defined(__APPLE__)
#define ORVANEL_POSIX_FILES 1
#include <fcntl.h>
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

std::string Quoted(const std::string& path) { return "«" + path + "»"; }

// The longest name of one file or folder, in bytes, on the usual file systems.
constexpr std::size_t kMaxNameBytes = 255;

std::string WithReason(const std::string& message, std::error_code error) {
  return message + ": " + DescribeFileError(error) + ".";
}

// The file a path names, with every symbolic link on the way followed; a
// link whose file does not exist yet gives the name that file will have.
fs::path FollowLinks(const fs::path& path) {
  fs::path file = path;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(file, ec))) return file;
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

// Gives to the owner and group of from, as far as the process may: an
// ordinary user keeps at least the group when it belongs to it.
void CopyOwnerAndGroup(const fs::path& from, const fs::path& to) {
#ifdef ORVANEL_POSIX_FILES
  struct stat info {};
  if (::stat(from.c_str(), &info) != 0) throw std::system_error(LastError());
  if (::chown(to.c_str(), info.st_uid, info.st_gid) == 0) return;
  if (errno != EPERM) throw std::system_error(LastError());
  if (::chown(to.c_str(), static_cast<uid_t>(-1), info.st_gid) != 0 && errno != EPERM)
    throw std::system_error(LastError());
#else
  (void)from;
  (void)to;
#endif
}

void CopyIdentity(const fs::path& target, const fs::path& temporary) {
  // The owner first: changing it may clear the set-id bits.
  CopyOwnerAndGroup(target, temporary);
  fs::permissions(temporary, fs::status(target).permissions(), fs::perm_options::replace);
}

// An empty file only its owner can read, so that the bytes of a private
// target are never readable by others while they are being written.
void CreatePrivate(const fs::path& file) {
  std::ofstream create(file, std::ios::binary | std::ios::trunc);
  if (!create) throw std::system_error(LastError());
  create.close();
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
}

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
  if (error == std::errc::no_space_on_device) return "на диске нет места";
  if (error == std::errc::file_too_large) return "файл слишком велик для этой файловой системы";
  if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted)
    return "нет доступа";
  if (error == std::errc::read_only_file_system) return "файловая система доступна только для чтения";
  if (error == std::errc::no_such_file_or_directory) return "такого файла или папки нет";
  if (error == std::errc::is_a_directory) return "это папка, а не файл";
  if (error == std::errc::not_a_directory) return "часть пути не является папкой";
  if (error == std::errc::broken_pipe) return "получатель закрыл канал";
  if (error == std::errc::bad_file_descriptor) return "файл или поток закрыт";
  if (error == std::errc::too_many_symbolic_link_levels) return "слишком длинная цепочка ссылок";
  if (error == std::errc::not_enough_memory) return "не хватает памяти";
  if (error == std::errc::io_error) return "ошибка ввода-вывода";
  if (error == std::errc::filename_too_long) return "слишком длинное имя файла";
  return "системная ошибка " + std::to_string(error.value());
}

Bytes ReadWholeFile(const std::string& path, std::uint64_t maxBytes) {
  const fs::path file = ToPath(path);
  std::error_code ec;
  // The type is checked before the file is opened: opening a FIFO would wait
  // for a writer, and a device may never end.
  const fs::file_status status = fs::status(file, ec);
  if (!fs::exists(status))
    throw UserError(WithReason("Не удалось открыть файл " + Quoted(path),
                               ec ? ec : std::make_error_code(std::errc::no_such_file_or_directory)));
  if (fs::is_directory(status)) throw UserError(Quoted(path) + " — это папка, а не файл.");
  if (!fs::is_regular_file(status))
    throw UserError(Quoted(path) +
                    " — не обычный файл (устройство, канал или сокет); читаются только обычные файлы.");
  const std::uintmax_t size = fs::file_size(file, ec);
  if (ec) throw UserError(WithReason("Не удалось узнать размер файла " + Quoted(path), ec));
  if (size > maxBytes)
    throw UserError("Файл " + Quoted(path) + " слишком велик (" + std::to_string(size) +
                    " байт): таблица не бывает больше " + std::to_string(maxBytes >> 20) + " МиБ.");

  Bytes bytes;
  try {
    bytes.reserve(static_cast<std::size_t>(size));
    PreferHugePages(bytes.data(), bytes.capacity());
    bytes.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    throw UserError("Не хватает памяти, чтобы прочитать файл " + Quoted(path) + ".");
  }
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  if (!in)
    throw UserError(WithReason("Не удалось открыть файл " + Quoted(path) + " для чтения", LastError()));
  // One read of the whole file; a file that shrank meanwhile gives what it holds.
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) throw UserError(WithReason("Не удалось прочитать файл " + Quoted(path), LastError()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

fs::path TemporaryFileFor(const fs::path& target) {
  const std::string prefix = ".", suffix = ".orvanel-save";
  std::string name = target.filename().u8string();
  // The temporary name must fit where the target's name fits: a long name is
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

void WriteFileThrough(const std::string& path, const std::function<void(const std::string&)>& write,
                      const SaveSteps& steps) {
  fs::path target;
  try {
    target = FollowLinks(ToPath(path));
  } catch (const std::system_error& e) {
    throw UserError(
        WithReason("Не удалось найти файл, на который указывает ссылка " + Quoted(path), e.code()));
  }
  const fs::path folder = target.parent_path();
  std::error_code ec;
  if (!folder.empty() && !fs::is_directory(folder, ec))
    throw UserError("Папка " + Quoted(folder.u8string()) + " не существует.");
  const fs::file_status status = fs::status(target, ec);
  const bool replacing = fs::exists(status);
  if (fs::is_directory(status)) throw UserError(Quoted(path) + " — это папка, а не файл.");
  if (replacing && !fs::is_regular_file(status))
    throw UserError(Quoted(path) +
                    " — не обычный файл (устройство или канал); сохранить можно только в обычный файл.");

  const fs::path temporary = TemporaryFileFor(target);
  // One left by an earlier save that was killed is removed first. Only an
  // existing one: on a read-only file system removing a missing name fails
  // too, and the save's own write then gives the true reason.
  std::error_code missing, removing;
  if (fs::exists(fs::symlink_status(temporary, missing))) fs::remove(temporary, removing);
  if (removing)
    throw UserError(WithReason("Не удалось удалить временный файл " + Quoted(temporary.u8string()) +
                                   ", оставшийся от прошлого сохранения",
                               removing));
  auto discard = [&temporary] {
    std::error_code ignored;
    fs::remove(temporary, ignored);
  };
  try {
    if (replacing) CreatePrivate(temporary);
    write(temporary.u8string());
    if (replacing) steps.copyIdentity(target, temporary);
    steps.flushFile(temporary);
    steps.rename(temporary, target);
  } catch (const std::system_error& e) {
    discard();
    throw UserError(WithReason("Не удалось сохранить файл " + Quoted(path), e.code()));
  } catch (const std::bad_alloc&) {
    discard();
    throw UserError("Не хватает памяти, чтобы сохранить файл " + Quoted(path) + ".");
  } catch (...) {
    discard();
    throw;
  }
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
