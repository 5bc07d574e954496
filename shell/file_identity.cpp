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

std::optional<FileIdentity> IdentityOfFile(const std::string& path) {
#ifdef ORVANEL_POSIX_FILES
  struct stat info {};
  if (::stat(std::filesystem::u8path(path).c_str(), &info) != 0) return std::nullopt;
  FileIdentity identity;
  identity.device = static_cast<std::uint64_t>(info.st_dev);
  identity.inode = static_cast<std::uint64_t>(info.st_ino);
  identity.size = static_cast<std::uint64_t>(info.st_size);
#ifdef __APPLE__
  identity.changeSeconds = info.st_ctimespec.tv_sec;
  identity.changeNanoseconds = info.st_ctimespec.tv_nsec;
#else
  identity.changeSeconds = info.st_ctim.tv_sec;
  identity.changeNanoseconds = info.st_ctim.tv_nsec;
#endif
  return identity;
#else
  // No inode where std::filesystem is all there is: the size and the time
  // of the last write stand for the identity.
  std::error_code error;
  const std::filesystem::path file = std::filesystem::u8path(path);
  const auto size = std::filesystem::file_size(file, error);
  if (error) return std::nullopt;
  const auto written = std::filesystem::last_write_time(file, error);
  if (error) return std::nullopt;
  const auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(written.time_since_epoch()).count();
  FileIdentity identity;
  identity.size = static_cast<std::uint64_t>(size);
  identity.changeSeconds = ticks / 1000000000;
  identity.changeNanoseconds = ticks % 1000000000;
  return identity;
#endif
}

namespace {

#if defined(ORVANEL_POSIX_FILES) && defined(CLOCK_REALTIME_COARSE)
// Whether a change now could get the same stamp as the last one: the stamp
// is the present tick of the coarse clock the system stamps changes with.
// A stamp finer than that clock comes from a file system that stamps every
// change after a look at the file apart, and one of an earlier tick differs
// from any stamp to come.
bool StampStillCurrent(const FileIdentity& identity) {
  timespec now{};
  if (::clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0) return false;
  return now.tv_sec == identity.changeSeconds && now.tv_nsec == identity.changeNanoseconds;
}
#else
bool StampStillCurrent(const FileIdentity&) { return false; }
#endif

}  // namespace

std::optional<FileIdentity> SettledIdentityOfFile(const std::string& path) {
  // A tick is a few milliseconds; a file changed again and again is not
  // waited for longer than a few ticks.
  constexpr int kTries = 25;
  std::optional<FileIdentity> identity = IdentityOfFile(path);
  for (int tries = 0; identity && StampStillCurrent(*identity) && tries < kTries; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    identity = IdentityOfFile(path);
  }
  return identity;
}

}  // namespace orvanel
