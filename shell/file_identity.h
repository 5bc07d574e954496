#pragma once
// What tells one state of a file from another: the device and inode it is
// stored as, its size and its modification time. A file another program
// rewrote or replaced differs in at least one of them.

#include <cstdint>
#include <optional>
#include <string>

namespace orvanel {

struct FileIdentity {
  std::uint64_t device = 0;  // 0 where the platform gives none
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // nanoseconds, on the platform's clock

  bool operator==(const FileIdentity& other) const {
    return device == other.device && inode == other.inode && size == other.size && modified == other.modified;
  }
  bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

// The identity of the file at path (UTF-8), a link followed; nothing when
// there is no file there (or it cannot be looked at).
std::optional<FileIdentity> IdentityOf(const std::string& path);

// Whether the two paths name one place, both absolute or relative to the
// working folder; a link in either is followed.
bool SamePlace(const std::string& a, const std::string& b);

}  // namespace orvanel
