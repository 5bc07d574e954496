#pragma once
// What tells one state of a file from another: the same file (device and
// inode) of the same size and change time. A write, a truncation, a change
// of permissions or owner, or another file put in its place gives another
// identity. A load takes it before reading and compares it after, and the
// editor keeps that of the file it opened or saved to notice a change by
// another program.

#include <cstdint>
#include <optional>
#include <string>

namespace orvanel {

struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  // The change time, as the system stamps it (where it keeps none, the
  // time of the last write).
  std::int64_t changeSeconds = 0;
  std::int64_t changeNanoseconds = 0;

  friend bool operator==(const FileIdentity& a, const FileIdentity& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.changeSeconds == b.changeSeconds && a.changeNanoseconds == b.changeNanoseconds;
  }
  friend bool operator!=(const FileIdentity& a, const FileIdentity& b) { return !(a == b); }
};

// The identity of the file path names now (a link followed); none when
// there is no such file or it cannot be looked at.
std::optional<FileIdentity> IdentityOfFile(const std::string& path);

// The same, taken once the tick of the file's change time is over: the
// system stamps changes with a coarse clock, so a change made in the same
// tick as the last one before would not show in the change time. A file
// changed this very tick is waited for, a few milliseconds at most.
std::optional<FileIdentity> SettledIdentityOfFile(const std::string& path);

}  // namespace orvanel
