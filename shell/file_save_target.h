#pragma once
// Where a save goes: the file a target's name leads to, with every check
// that can refuse the save made before anything is written.

#include <filesystem>
#include <string>

namespace orvanel {

struct SaveTarget {
  std::filesystem::path file;  // the file the new bytes replace or become
  bool replacing = false;      // whether a file is there to replace
};

// The target of a save of path. Only a regular file, or a name that does
// not exist yet, can be a target. Every symbolic link on the way, as
// target or in any folder of the path, is followed (a link as target stays
// a link) unless it lies in a sticky folder that others may write into and
// belongs neither to the user nor to the folder's owner: a link planted by
// another user is refused, as the system refuses to follow it. In such a
// folder a regular file of another user (not the folder's owner) is not
// replaced either, as the system refuses to open it for writing. A target
// the user may not write is refused as read-only; the super-user may still
// replace it. Refusals are thrown as UserError naming path.
SaveTarget ResolveSaveTarget(const std::string& path);

}  // namespace orvanel
