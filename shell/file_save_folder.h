#pragma once
// The private folders a save writes its new file in, beside the target.

#include <filesystem>
#include <functional>

namespace orvanel {

// The name pattern of the folders the saves of target use, beside it:
// ".NAME.orvanel-save-XXXXXX", the X replaced by each save, NAME cut short
// when the whole would be longer than a file name may be. A save removes
// the folders of earlier saves of target that were killed; the folder of a
// save still running is locked by it and left alone.
std::filesystem::path SaveFolderPattern(const std::filesystem::path& target);

// Makes a folder only the process may enter from a pattern ending in
// "XXXXXX" (which it replaces by a name no other folder has) and returns
// it. Throws std::system_error when it cannot.
std::filesystem::path MakePrivateFolder(const std::filesystem::path& pattern);

// Removes the folders of earlier saves of target beside it that were
// killed: those of this user's that no save holds locked.
void RemoveAbandonedSaves(const std::filesystem::path& target);

// The private folder of one save, locked while the save runs and removed
// with whatever is left in it when the save ends.
class SaveFolder {
 public:
  using MakeFolder = std::function<std::filesystem::path(const std::filesystem::path& pattern)>;
  // A folder made by makeFolder from pattern; throws std::system_error.
  SaveFolder(const std::filesystem::path& pattern, const MakeFolder& makeFolder);
  ~SaveFolder();
  SaveFolder(const SaveFolder&) = delete;
  SaveFolder& operator=(const SaveFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  // Whether the folder is locked and still there.
  bool Lock();

  std::filesystem::path path_;
  int lock_ = -1;
};

}  // namespace orvanel
