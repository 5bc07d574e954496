#pragma once
// A file of the tool's own for a workbook format, which is written only as
// a whole file named by a path, when the workbook goes to standard output.
// The file lies in a folder of its own under the system's temporary folder,
// made anew, which only the user may enter and which is locked while the
// file lives; the folders that killed runs left there are removed when the
// next one is made, as the folders of saves are. Messages never name it.

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

namespace orvanel {

class SaveFolder;

class ScratchFile {
 public:
  // A file called name in a new folder; throws UserError when none can be made.
  explicit ScratchFile(const std::string& name);
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  std::string Path() const { return file_.u8string(); }
  // The folder the file lies in, which a writer may name in its messages.
  std::string Folder() const;

  // Copies what the file holds to out and removes it with its folder; where
  // the system allows it they are removed first, so that nothing is left
  // however the copy ends (a reader that closes the pipe early ends the
  // program). Stops at the first write that fails. Throws UserError when the
  // file cannot be read.
  void MoveTo(std::ostream& out);

 private:
  std::unique_ptr<SaveFolder> folder_;
  std::filesystem::path file_;
};

}  // namespace orvanel
