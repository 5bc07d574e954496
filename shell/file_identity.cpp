#include "file_identity.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#define ORVANEL_POSIX_FILES 1
#include <sys/stat.h>
#endif

namespace orvanel {
namespace fs = std::filesystem;

std::optional<FileIdentity> IdentityOf(const std::string& path) {
#ifdef ORVANEL_POSIX_FILES
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  FileIdentity identity;
  identity.device = static_cast<std::uint64_t>(status.st_dev);
  identity.inode = static_cast<std::uint64_t>(status.st_ino);
  identity.size = static_cast<std::uint64_t>(status.st_size);
#ifdef __APPLE__
  const timespec& modified = status.st_mtimespec;
#else
  const timespec& modified = status.st_mtim;
#endif
  identity.modified = static_cast<std::int64_t>(modified.tv_sec) * 1000000000 + modified.tv_nsec;
  return identity;
#else
  // Without an inode the size and the time of the last write tell states
  // apart; a replaced file gets a new time.
  std::error_code error;
  const fs::path at = fs::u8path(path);
  const auto size = fs::file_size(at, error);
  if (error) return std::nullopt;
  const auto written = fs::last_write_time(at, error);
  if (error) return std::nullopt;
  FileIdentity identity;
  identity.size = static_cast<std::uint64_t>(size);
  identity.modified =
      std::chrono::duration_cast<std::chrono::nanoseconds>(written.time_since_epoch()).count();
  return identity;
#endif
}

bool SamePlace(const std::string& a, const std::string& b) {
  std::error_code error;
  const fs::path first = fs::weakly_canonical(fs::u8path(a), error);
  if (error) return a == b;
  const fs::path second = fs::weakly_canonical(fs::u8path(b), error);
  if (error) return a == b;
  return first == second;
}

}  // namespace orvanel
