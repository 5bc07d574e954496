#include "file_save.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <memory>
#include <new>
#include <system_error>

#include "file_errors.h"
#include "file_save_folder.h"
#include "file_save_target.h"
#include "tables/ui_text.h"
#include "user_error.h"

#if defined(__unix__) || defined(__APPLE__)
#define ORVANEL_POSIX_FILES 1
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <sys/xattr.h>

#include <string>
#include <vector>
#endif

namespace orvanel {
namespace fs = std::filesystem;

namespace {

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

#ifdef __linux__
// The names of the extended attributes of file, a link not followed.
std::vector<std::string> AttributeNames(const fs::path& file) {
  for (;;) {
    const ssize_t size = ::llistxattr(file.c_str(), nullptr, 0);
    if (size < 0) {
      if (errno == ENOTSUP) return {};
      throw std::system_error(LastError());
    }
    std::vector<char> list(static_cast<std::size_t>(size));
    const ssize_t got = size == 0 ? 0 : ::llistxattr(file.c_str(), list.data(), list.size());
    if (got < 0 && errno == ERANGE) continue;  // the list grew meanwhile
    if (got < 0) throw std::system_error(LastError());
    std::vector<std::string> names;
    for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
      names.emplace_back(list.data() + at);
      at += names.back().size() + 1;
    }
    return names;
  }
}

// Gives to the extended attributes of from, a POSIX access control list
// among them: a shared table keeps who else may read and write it. An
// attribute the process may not set (a trusted or security one of another
// user's) is left as the system gives it.
void CopyAttributes(const fs::path& from, const fs::path& to) {
  for (const std::string& name : AttributeNames(from)) {
    std::vector<char> value;
    ssize_t got = -1;
    do {
      const ssize_t size = ::lgetxattr(from.c_str(), name.c_str(), nullptr, 0);
      if (size < 0) break;
      value.resize(static_cast<std::size_t>(size));
      got = size == 0 ? 0 : ::lgetxattr(from.c_str(), name.c_str(), value.data(), value.size());
    } while (got < 0 && errno == ERANGE);
    if (got < 0) {
      if (errno == ENODATA) continue;  // gone meanwhile
      throw std::system_error(LastError());
    }
    if (::lsetxattr(to.c_str(), name.c_str(), value.data(), static_cast<std::size_t>(got), 0) == 0) continue;
    const bool guarded = name.rfind("trusted.", 0) == 0 || name.rfind("security.", 0) == 0;
    if (errno == ENOTSUP || (guarded && errno == EPERM)) continue;
    throw std::system_error(LastError());
  }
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
#ifdef __linux__
  // After the mode: an access list sets the group bits from its mask.
  CopyAttributes(target, temporary);
#endif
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

// Why a save's private folder could not be made; a folder the user may not
// write into is named, for it is the cause.
UserError FolderFailure(const std::string& path, const fs::path& folder, std::error_code error) {
  if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted) {
    std::error_code ignored;
    const fs::path shown = folder.empty() ? fs::current_path(ignored) : folder;
    return UserError(Tr("Не удалось сохранить файл {0}: нет доступа к папке {1}.", QuotedPath(path),
                        QuotedPath(shown.u8string())));
  }
  return UserError(WithReason(Tr("Не удалось сохранить файл {0}", QuotedPath(path)), error));
}

}  // namespace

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

void WriteFileThrough(const std::string& path, const std::function<void(const std::string&)>& write,
                      const SaveSteps& steps) {
  const SaveTarget resolved = ResolveSaveTarget(path);
  const fs::path& target = resolved.file;
  const fs::path folder = target.parent_path();

  RemoveAbandonedSaves(target);
  std::unique_ptr<SaveFolder> saveFolder;
  try {
    saveFolder = std::make_unique<SaveFolder>(SaveFolderPattern(target), steps.makeFolder);
  } catch (const std::system_error& e) {
    throw FolderFailure(path, folder, e.code());
  }
  // The file keeps the target's name, for libraries that look at it.
  const fs::path temporary = saveFolder->path() / target.filename();
  try {
    CreateExclusively(temporary);
    write(temporary.u8string());
    if (resolved.replacing)
      steps.copyIdentity(target, temporary);
    else
      fs::permissions(temporary, NewFileMode(), fs::perm_options::replace);
    steps.flushFile(temporary);
    steps.rename(temporary, target);
  } catch (const std::system_error& e) {
    throw UserError(WithReason(Tr("Не удалось сохранить файл {0}", QuotedPath(path)), e.code()));
  } catch (const std::bad_alloc&) {
    throw UserError(Tr("Не хватает памяти, чтобы сохранить файл {0}.", QuotedPath(path)));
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
    std::ofstream out(fs::u8path(temporaryPath), std::ios::binary | std::ios::trunc);
    if (!out) throw std::system_error(LastError());
    write(out);
    out.close();
    if (!out) throw std::system_error(LastError());
  });
}

}  // namespace orvanel
