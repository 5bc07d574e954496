#pragma once
// Whole files in and out: reading a file's bytes, and writing a file so that
// it is either untouched or completely written. Failures are thrown as
// UserError naming the file.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>

#include "tables/container.h"

namespace orvanel {

// The text after the last '/' or '\'; the whole path when it has neither.
std::string BaseName(const std::string& path);

// No table comes near this size; a larger file is refused before it is read.
constexpr std::uint64_t kMaxInputFileBytes = std::uint64_t{1} << 30;

// Reads a regular file of at most maxBytes in one read. A directory, a
// device, a FIFO or a larger file is refused before anything is read.
Bytes ReadWholeFile(const std::string& path, std::uint64_t maxBytes = kMaxInputFileBytes);

// The bytes of the same file for a reader that goes through them once:
// mapped where the system allows it, so that no copy is made and the pages
// read can be given back (LoadBuffer::Passed), else read whole. Refuses
// what ReadWholeFile refuses.
LoadBuffer LoadFile(const std::string& path, std::uint64_t maxBytes = kMaxInputFileBytes);
// Throws UserError when the file at path could not be read to its end
// (cut short, or bytes the disk would not give) while data, loaded
// from it, was read: what the reader made of it is not the file.
void RefuseLostBytes(const LoadBuffer& data, const std::string& path);

// Writes bytes to path through WriteFileThrough.
void WriteFileAtomically(const std::string& path, const Bytes& bytes);
void WriteFileAtomically(const std::string& path, std::string_view bytes);
// The same for bytes made while they are written: write(out) puts them into
// out, a stream on the temporary file.
void WriteFileStreamed(const std::string& path, const std::function<void(std::ostream& out)>& write);

// The one way every file is saved. write(temporaryPath) fills a new file
// in a folder of its own beside the file that path names, throwing
// UserError when it cannot. That folder is made afresh for this save (mode
// 0700, a name no other save uses) and the file in it is created
// exclusively with mode 0600, never through a link, so no other user or
// program can steer or read the bytes; a library that opens the file by
// name writes there too. The file then gets the target's permissions (and
// owner and group where the process may set them), is flushed to the disk
// and is renamed over the target, whose folder is flushed in turn. On any
// failure the temporary folder is removed and the target is untouched.
//
// Only a regular file, or a name that does not exist yet, can be a target.
// A symbolic link as target is followed (the link stays a link) unless it
// lies in a sticky folder that others may write into and belongs neither to
// the user nor to the folder's owner: a link planted by another user is
// refused, as the system refuses to follow it. A target the user may not
// write is refused as read-only; the super-user may still replace it.
void WriteFileThrough(const std::string& path,
                      const std::function<void(const std::string& temporaryPath)>& write);

// The name pattern of the folders the saves of target use, beside it:
// ".NAME.orvanel-save-XXXXXX", the X replaced by each save, NAME cut short
// when the whole would be longer than a file name may be. A save removes
// the folders of earlier saves of target that were killed; the folder of a
// save still running is locked by it and left alone.
std::filesystem::path SaveFolderPattern(const std::filesystem::path& target);

// The platform steps of a save around writing the new bytes. Each throws
// std::system_error when it fails. Tests replace one to fail there, or to
// act as another program between two steps.
struct SaveSteps {
  // Makes a folder only the process may enter from a pattern ending in
  // "XXXXXX" (which it replaces by a name no other folder has) and returns it.
  std::function<std::filesystem::path(const std::filesystem::path& pattern)> makeFolder;
  // Gives temporary the permission bits, owner and group of target.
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

// Why a read or write failed, as a short Russian phrase ("на диске нет
// места"), for messages that name the file.
std::string DescribeFileError(std::error_code error);

// The error of the last failed C or stream call; a plain I/O error when the
// call left no reason behind.
std::error_code LastError();

}  // namespace orvanel
