#pragma once
// What every command works with: the standard streams, the progress display,
// and the steps they share (finding the kind, opening inputs and outputs,
// loading, saving), each of which reports a failure as one line about the
// file at fault.

#include <istream>
#include <memory>
#include <ostream>
#include <string>

#include "arguments.h"
#include "scratch_file.h"
#include "shell/L_view.h"
#include "tables/cell_table.h"
#include "tables/container.h"
#include "tables/file_kind.h"

namespace orvanel {

// The names standard input and output go by in messages.
// Russian, to be shown through Tr.
extern const char* const kStandardInput;
extern const char* const kStandardOutput;

// A file a command reads: the file named, or for "-" standard input, held
// in memory, for every reader takes bytes.
class InputFile {
 public:
  InputFile(std::string path, std::string shown) : path_(std::move(path)), shown_(std::move(shown)) {}
  InputFile(std::shared_ptr<const Bytes> held, std::string shown)
      : shown_(std::move(shown)), held_(std::move(held)) {}
  const std::string& Path() const { return path_; }    // of a named file
  const std::string& Shown() const { return shown_; }  // how messages name it
  // The bytes of standard input; null for a named file.
  const std::shared_ptr<const Bytes>& Held() const { return held_; }
  // The bytes: those held, or the named file's read whole.
  std::shared_ptr<const Bytes> Contents() const;

 private:
  std::string path_;
  std::string shown_;
  std::shared_ptr<const Bytes> held_;
};

// A file a command writes: the file named, or standard output. A table goes
// to standard output straight from memory; a workbook, which its writers
// write only to a named file, through a scratch file that Session::Deliver
// copies to standard output once it is complete.
class OutputFile {
 public:
  OutputFile(std::string path, std::string shown) : path_(std::move(path)), shown_(std::move(shown)) {}
  // Standard output, through scratch when it is given.
  explicit OutputFile(std::string shown, std::unique_ptr<ScratchFile> scratch = nullptr)
      : path_(scratch ? scratch->Path() : std::string()),
        shown_(std::move(shown)),
        scratch_(std::move(scratch)),
        standard_(true) {}
  const std::string& Path() const { return path_; }  // of a named or scratch file
  const std::string& Shown() const { return shown_; }
  bool ToStandardOutput() const { return standard_; }
  ScratchFile* Scratch() const { return scratch_.get(); }

 private:
  std::string path_;
  std::string shown_;
  std::unique_ptr<ScratchFile> scratch_;
  bool standard_ = false;
};

// Where a cell that cannot be written came from: the grid's own row, or the
// row of the sheet that the grid was imported from.
struct CellSource {
  const std::string* sheet = nullptr;
  int firstSheetRow = 1;
};

struct Session {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  Progress& progress;
  bool inputTaken = false;  // standard input is read once

  // The kind of the work on input and output (either may be empty or "-"):
  // --kind when it is given, else the first of their names that is a
  // kind's. Throws UsageError for an unknown --kind, a name that disagrees
  // with it, or "-" with no name to give the kind; FileFailure naming input
  // (first as missing or a folder) when no kind is found.
  const FileKind& KindOf(const Arguments& arguments, const std::string& input,
                         const std::string& output = {}) const;
  // The same, but nullptr where KindOf would find no kind.
  const FileKind* KindIfNamed(const Arguments& arguments, const std::string& input,
                              const std::string& output = {}) const;

  // The file named word, refused at once when it is missing or a folder; for
  // "-", standard input read whole.
  InputFile OpenInput(const std::string& word);
  // The file named word (for a table, under the save rule for the name); for
  // "-", standard output: a table's straight, a workbook's through a
  // scratch file called scratchName.
  OutputFile OpenOutput(const std::string& word, const std::string& scratchName, bool table) const;
  // Copies a scratch output to standard output and checks the writes; does
  // nothing for a named file or a table.
  void Deliver(const OutputFile& output) const;

  // Throws FileFailure when file is missing or is a folder, so that those
  // are told before anything about the file's kind.
  void ExpectInputFile(const std::string& file) const;

  // Loads input into grid; a file that does not fit kind (no table header,
  // fewer or more records than promised, bytes after the last) is read all
  // the same, and one line on standard error says so.
  void Load(const InputFile& input, const FileKind& kind, Grid& grid) const;
  // The same for a named file (no "-"), which must exist.
  void Load(const std::string& file, const FileKind& kind, Grid& grid) const;
  // The same into a table that holds kind's columns and one blank row.
  void ReadInto(const InputFile& input, const FileKind& kind, CellTable& table) const;

  // Saves grid to output. A cell that does not fit is blamed on the sheet
  // of source when there is one.
  void Save(const Grid& grid, const FileKind& kind, const OutputFile& output, CellSource source = {}) const;
  // The same for the word of a table's output: a name under the save rule,
  // or "-".
  void Save(const Grid& grid, const FileKind& kind, const std::string& outWord, CellSource source = {}) const;

  // Flushes out and throws FileFailure naming standard output when any write
  // to it failed, so that a full disk or a closed pipe is never success.
  void FinishOutput() const;
};

// A kind that has no writer is refused before any work, under the name the
// user gave (not the one with ".dat" added that a save would use).
void ExpectWritable(const FileKind& kind, const std::string& outWord);

}  // namespace orvanel
