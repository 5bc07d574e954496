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

// Writes bytes to path through WriteFileThrough.
void WriteFileAtomically(const std::string& path, const Bytes& bytes);
void WriteFileAtomically(const std::string& path, std::string_view bytes);
// The same for bytes made while they are written: write(out) puts them into
// out, a stream on the temporary file.
void WriteFileStreamed(const std::string& path, const std::function<void(std::ostream& out)>& write);

// The one way every file is saved. write(temporaryPath) fills a temporary
// file in the folder of the file that path names (a symbolic link is
// followed, so the link stays a link), throwing UserError when it cannot.
// The temporary file then gets the target's permissions (and owner and
// group where the process may set them), is flushed to the disk and is
// renamed over the target, whose folder is flushed in turn. On any failure
// the temporary file is removed and the target is untouched. Only a regular
// file, or a name that does not exist yet, can be a target.
void WriteFileThrough(const std::string& path,
                      const std::function<void(const std::string& temporaryPath)>& write);

// The temporary file a save of target uses: ".NAME.orvanel-save" beside it,
// NAME cut short when the whole would be longer than a file name may be.
// A save first removes one left by an earlier save that was killed.
std::filesystem::path TemporaryFileFor(const std::filesystem::path& target);

// The platform steps of a save after the temporary file is written. Each
// throws std::system_error when it fails. Tests replace one to fail there.
struct SaveSteps {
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
