#pragma once
// What every command works with: the output streams, the progress display,
// and the steps they share (finding the kind, loading, saving), each of
// which reports a failure as one line about the file at fault.

#include <ostream>
#include <string>

#include "arguments.h"
#include "shell/L_view.h"
#include "tables/cell_table.h"
#include "tables/file_kind.h"

namespace orvanel {

// The name standard output goes by in messages.
extern const char kStandardOutput[];

// Where a cell that cannot be written came from: the grid's own row, or the
// row of the sheet that the grid was imported from.
struct CellSource {
  const std::string* sheet = nullptr;
  int firstSheetRow = 1;
};

struct Session {
  std::ostream& out;
  std::ostream& err;
  Progress& progress;

  // The kind of the work on input and output (either may be empty): --kind
  // when it is given, else the first of their names that is a kind's.
  // Throws UsageError for an unknown --kind or a name that disagrees with
  // it; FileFailure naming input when no kind is found.
  const FileKind& KindOf(const Arguments& arguments, const std::string& input,
                         const std::string& output = {}) const;

  // Throws FileFailure when file is missing or is a folder, so that those
  // are told before anything about the file's kind.
  void ExpectInputFile(const std::string& file) const;

  // Loads file into grid; a file that does not fit kind (no table header,
  // fewer or more records than promised, bytes after the last) is read all
  // the same, and one line on standard error says so.
  void Load(const std::string& file, const FileKind& kind, Grid& grid) const;

  // Saves grid to outFile under the save rule for the name. A cell that does
  // not fit is blamed on the sheet of source when there is one.
  void Save(const Grid& grid, const FileKind& kind, const std::string& outFile, CellSource source = {}) const;

  // Flushes out and throws FileFailure naming standard output when any write
  // to it failed, so that a full disk or a closed pipe is never success.
  void FinishOutput() const;
};

// A kind that has no writer is refused before any work, under the name the
// user gave (not the one with ".dat" added that a save would use).
void ExpectWritable(const FileKind& kind, const std::string& outFile);

}  // namespace orvanel
