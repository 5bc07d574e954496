#pragma once
// Writing a file so that it is either untouched or completely written: the
// one way every table and workbook is saved. Failures are thrown as
// UserError naming the file.

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "tables/container.h"

namespace orvanel {

// Writes bytes to path through WriteFileThrough.
void WriteFileAtomically(const std::string& path, const Bytes& bytes);
void WriteFileAtomically(const std::string& path, std::string_view bytes);
// The same for bytes made while they are written: write(out) puts them into
// out, a stream on the temporary file.
void WriteFileStreamed(const std::string& path, const std::function<void(std::ostream& out)>& write);

// The one way every file is saved. write(temporaryPath) fills a new file
// in a folder of its own beside the file that path names, throwing
// UserError when it cannot. That folder is made afresh for this save (mode
// 0700, a name no other save uses; see file_save_folder.h) and the file in
// it is created exclusively with mode 0600, never through a link, so no
// other user or program can steer or read the bytes; a library that opens
// the file by name writes there too. The file then gets the target's
// permissions (and owner and group where the process may set them, and
// extended attributes, an access control list among them), is
// flushed to the disk and is renamed over the target, whose folder is
// flushed in turn. On any failure the temporary folder is removed and the
// target is untouched. Which targets are taken is ResolveSaveTarget's
// (file_save_target.h).
void WriteFileThrough(const std::string& path,
                      const std::function<void(const std::string& temporaryPath)>& write);

// The platform steps of a save around writing the new bytes. Each throws
// std::system_error when it fails. Tests replace one to fail there, or to
// act as another program between two steps.
struct SaveSteps {
  // Makes a folder only the process may enter from a pattern ending in
  // "XXXXXX" (which it replaces by a name no other folder has) and returns it.
  std::function<std::filesystem::path(const std::filesystem::path& pattern)> makeFolder;
  // Gives temporary the permission bits, owner and group of target, and its
  // extended attributes (an access control list among them).
  std::function<void(const std::filesystem::path& target, const std::filesystem::path& temporary)>
      copyIdentity;
  // Flushes a file, or a folder's entries, to the disk.
  std::function<void(const std::filesystem::path& file)> flushFile;
  std::function<void(const std::filesystem::path& from, const std::filesystem::path& to)> rename;
  std::function<void(const std::filesystem::path& folder)> flushFolder;
};
const SaveSteps& PlatformSaveSteps();
void WriteFileThrough(const std::string& path,
                      const std::function<void(const std::string& temporaryPath)>& write,
                      const SaveSteps& steps);

}  // namespace orvanel
