#pragma once
// What tells one state of a file from another: the device and inode it is
// stored as, its size, its modification time and its change time. A file
// another program rewrote or replaced differs in at least one of them; the
// change time also moves when the modification time is set back (a copy
// that keeps times) or the permissions or owner change. A load takes it
// before reading and compares it after; the editor keeps that of the file
// it opened or saved.

#include <cstdint>
#include <optional>
#include <string>

namespace orvanel {

struct FileIdentity {
  std::uint64_t device = 0;  // 0 where the platform gives none
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // nanoseconds, on the platform's clock
  std::int64_t changed = 0;   // the change time the same way; where there is none, modified

  bool operator==(const FileIdentity& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified == other.modified && changed == other.changed;
  }
  bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

// The identity of the file at path (UTF-8), a link followed; nothing when
// there is no file there (or it cannot be looked at).
std::optional<FileIdentity> IdentityOf(const std::string& path);

// The same, taken once the system's coarse clock for change stamps is past
// the file's change time: until then a change may keep the stamp it has, and
// would not show. A file changed this very moment is waited for, a few
// milliseconds at most.
std::optional<FileIdentity> SettledIdentityOf(const std::string& path);

// Whether the two paths name one place, both absolute or relative to the
// working folder; a link in either is followed.
bool SamePlace(const std::string& a, const std::string& b);

}  // namespace orvanel
