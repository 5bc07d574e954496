#pragma once
// A file of the tool's own in a fresh folder of the system's temporary
// folder, for the formats that are read or written only as whole files when
// the data comes from standard input or goes to standard output. The folder
// is made anew (never one that exists), readable by the user alone, and
// removed with the file.

#include <cstdint>
#include <filesystem>
#include <istream>
#include <ostream>
#include <string>

namespace orvanel {

class ScratchFile {
 public:
  // A file called name in a new folder; throws UserError when none can be made.
  explicit ScratchFile(const std::string& name);
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  std::string Path() const { return file_.u8string(); }

 private:
  std::filesystem::path folder_;
  std::filesystem::path file_;
};

// Copies in to the file at path, at most maxBytes; false when in holds more.
// Throws UserError when reading or writing fails.
bool CopyStreamToFile(std::istream& in, const std::string& path, std::uintmax_t maxBytes);
// Appends the file at path to out; stops at the first write that fails.
// Throws UserError when the file cannot be read.
void CopyFileToStream(const std::string& path, std::ostream& out);

}  // namespace orvanel
