#include "file_save_target.h"

#include <cerrno>
#include <deque>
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

#ifdef ORVANEL_POSIX_FILES
// Whether folder is shared the way the system protects: sticky, and others
// may write into it. Its owner is put in owner.
bool IsSharedStickyFolder(const fs::path& folder, uid_t& owner) {
  struct stat info {};
  if (::stat(folder.empty() ? "." : folder.c_str(), &info) != 0) throw std::system_error(LastError());
  owner = info.st_uid;
  return (info.st_mode & S_ISVTX) != 0 && (info.st_mode & S_IWOTH) != 0;
}

// Whether the entry at path of a shared sticky folder belongs neither to the
// user nor to the folder's owner: then another user may have planted it.
bool PlantedByAnother(const fs::path& folder, const fs::path& path) {
  uid_t folderOwner = 0;
  if (!IsSharedStickyFolder(folder, folderOwner)) return false;
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) throw std::system_error(LastError());
  return info.st_uid != ::geteuid() && info.st_uid != folderOwner;
}
#endif

// Refuses to follow link, in folder, where the system's protection of
// shared folders would: a link planted by another user may turn a save
// onto a file of their choosing.
void RefusePlantedLink(const fs::path& folder, const fs::path& link, const std::string& path) {
#ifdef ORVANEL_POSIX_FILES
  if (PlantedByAnother(folder, link))
    throw UserError(
        Tr("Не удалось сохранить файл {0}: ссылку {1} в общей папке создал другой пользователь, через "
           "неё файл не сохраняется.",
           QuotedPath(path), QuotedPath(link.u8string())));
#else
  (void)folder;
  (void)link;
  (void)path;
#endif
}

// Refuses to replace file, a regular file in folder, where the system's
// protection of shared folders refuses to open it for writing: one another
// user made there may be a trap to receive the data and keep its owner.
void RefusePlantedFile(const fs::path& folder, const fs::path& file, const std::string& path) {
#ifdef ORVANEL_POSIX_FILES
  if (PlantedByAnother(folder, file))
    throw UserError(
        Tr("Не удалось сохранить файл {0}: его в общей папке создал другой пользователь, такой файл не "
           "заменяется.",
           QuotedPath(path)));
#else
  (void)folder;
  (void)file;
  (void)path;
#endif
}

// The most links followed on one path, as the system allows.
constexpr int kMaxLinks = 40;

// The file a path names, every symbolic link on the way followed part by
// part, in any folder of the path and in the text of the links themselves,
// so that each is met in the folder it lies in; a link whose file does not
// exist yet gives the name that file will have. The result holds no link,
// "." or "..", and is relative where path is.
fs::path FollowLinks(const fs::path& path, const std::string& given) {
  const fs::path relative = path.relative_path();
  std::deque<fs::path> rest(relative.begin(), relative.end());
  // The root as written: a standard library that sees no root name in the
  // Windows forms "\\?\C:\..." and "\\server\share\..." keeps only one of
  // their two leading separators in root_path().
  fs::path done = path.native().substr(0, path.native().size() - relative.native().size());
  int links = 0;
  while (!rest.empty()) {
    const fs::path part = rest.front();
    rest.pop_front();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // done holds no link, so its parent is where ".." leads.
      if (done.has_filename() && done.filename() != "..")
        done = done.parent_path();
      else if (!done.has_root_directory())
        done /= part;
      continue;
    }
    const fs::path next = done / part;
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(next, ec);
    if (!fs::is_symlink(status)) {
      done = next;
      continue;  // a missing part is told by the checks of the folder and the file
    }
    RefusePlantedLink(done, next, given);
    if (++links > kMaxLinks)
      throw std::system_error(std::make_error_code(std::errc::too_many_symbolic_link_levels));
    const fs::path text = fs::read_symlink(next, ec);
    if (ec) throw std::system_error(ec);
    if (text.has_root_path()) done = text.root_path();
    const fs::path inner = text.relative_path();
    rest.insert(rest.begin(), inner.begin(), inner.end());
  }
  return done;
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
  if (target.replacing) {
    RefusePlantedFile(folder, target.file, path);
    RefuseReadOnly(target.file, path);
  }
  return target;
}

}  // namespace orvanel
