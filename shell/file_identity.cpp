#include "file_identity.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#if defined(__unix__) || defined(__APPLE__)
#define ORVANEL_POSIX_FILES 1
#include <sys/stat.h>
#include <time.h>
#endif

namespace orvanel {
namespace fs = std::filesystem;

namespace {

#ifdef ORVANEL_POSIX_FILES
std::int64_t Nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}
#endif

#if defined(ORVANEL_POSIX_FILES) && defined(CLOCK_REALTIME_COARSE)
// Whether a change now could leave the change time as it is: the system
// stamps changes with its coarse clock (a stamp may also be finer and run
// ahead of it), and a change whose stamp is not later than the last one
// keeps it. Once that clock is past the stamp, every change gets a new one;
// a write under way at the last stamp is done by then, too.
bool StampStillCurrent(const FileIdentity& identity) {
  timespec now{};
  if (::clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0) return false;
  return Nanoseconds(now) <= identity.changed;
}
#else
bool StampStillCurrent(const FileIdentity&) { return false; }
#endif

}  // namespace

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
  const timespec& changed = status.st_ctimespec;
#else
  const timespec& modified = status.st_mtim;
  const timespec& changed = status.st_ctim;
#endif
  identity.modified = Nanoseconds(modified);
  identity.changed = Nanoseconds(changed);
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
  identity.changed = identity.modified;
  return identity;
#endif
}

std::optional<FileIdentity> SettledIdentityOf(const std::string& path) {
  // A tick is a few milliseconds; a file changed again and again is not
  // waited for longer than a few ticks.
  constexpr int kTries = 25;
  std::optional<FileIdentity> identity = IdentityOf(path);
  for (int tries = 0; identity && StampStillCurrent(*identity) && tries < kTries; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    identity = IdentityOf(path);
  }
  return identity;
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
