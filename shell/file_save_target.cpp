#include "file_save_target.h"

#include <cerrno>
#include <system_error>

#include "file_errors.h"
#include "tables/ui_text.h"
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
           QuotedPath(path), QuotedPath(link.u8string())));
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

// Refuses a target the user may not write, as a read-only file: replacing
// it by a rename would otherwise succeed wherever the folder is writable.
void RefuseReadOnly(const fs::path& target, const std::string& path) {
#ifdef ORVANEL_POSIX_FILES
  if (::geteuid() == 0) return;  // the super-user may write any file
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0 || errno != EACCES) return;
#else
  if ((fs::status(target).permissions() & fs::perms::owner_write) != fs::perms::none) return;
#endif
  throw UserError(Tr("Не удалось сохранить файл {0}: файл только для чтения.", QuotedPath(path)));
}

}  // namespace

SaveTarget ResolveSaveTarget(const std::string& path) {
  SaveTarget target;
  try {
    target.file = FollowLinks(fs::u8path(path), path);
  } catch (const std::system_error& e) {
    throw UserError(
        WithReason(Tr("Не удалось найти файл, на который указывает ссылка {0}", QuotedPath(path)), e.code()));
  }
  const fs::path folder = target.file.parent_path();
  std::error_code ec;
  if (!folder.empty() && !fs::is_directory(folder, ec))
    throw UserError(Tr("Папка {0} не существует.", QuotedPath(folder.u8string())));
  const fs::file_status status = fs::status(target.file, ec);
  target.replacing = fs::exists(status);
  if (fs::is_directory(status)) throw UserError(Tr("{0} — это папка, а не файл.", QuotedPath(path)));
  if (target.replacing && !fs::is_regular_file(status))
    throw UserError(Tr("{0} — не обычный файл (устройство или канал); сохранить можно только в обычный файл.",
                       QuotedPath(path)));
  if (target.replacing) RefuseReadOnly(target.file, path);
  return target;
}

}  // namespace orvanel
