#pragma once
// The two small interfaces through which table readers and writers see the
// outside world: the grid of text cells and the progress display. The shell's
// Grid and progress window implement them; tests and the command-line tool
// use their own implementations.

#include <cstddef>
#include <string>
#include <string_view>

namespace orvanel {

// The most characters a cell takes as it is typed, and a search or filter
// text (matched against one cell's text) as well.
constexpr int kMaxTypedCellChars = 5000;

// A table of cp1251 text cells. Every call takes the column first and the row
// second; rows and columns count from 0.
class CellTable {
 public:
  virtual ~CellTable() = default;
  virtual int RowCount() const = 0;
  // The cell's text, valid until the table next changes; empty when the row
  // or the column does not exist.
  virtual std::string_view CellRef(int column, int row) const = 0;
  // The same text as a string of its own.
  std::string GetCellText(int column, int row) const { return std::string(CellRef(column, row)); }
  // Replaces the cell's text; does nothing when the row or column does not exist.
  virtual void SetCellText(int column, int row, std::string_view text) = 0;
  // Inserts a row whose column 0 holds text; an index past the end appends.
  // Returns the index of the new row.
  virtual int InsertRow(std::string_view text, int index) = 0;
  // The bytes that all cell texts hold together, for sizing output buffers;
  // 0 when not known.
  virtual std::size_t TextBytes() const { return 0; }
  // Told that about rows rows are coming, so that room for them can be made
  // once; changes nothing that can be seen.
  virtual void ReserveRows(std::size_t /*rows*/) {}
};

// The progress display of long work. Ranges and positions are plain ints.
class Progress {
 public:
  virtual ~Progress() = default;
  virtual void BeginProgress(int low, int high) = 0;
  virtual void StepProgress(int position) = 0;
  virtual void SetProgressText(const std::string& utf8Text) = 0;
  virtual void EndProgress() = 0;
};

// Shows a progress display from its construction to the end of the scope,
// however the scope ends.
class ProgressScope {
 public:
  // The range is low to high; 0 to 0 until SetRange says it.
  explicit ProgressScope(Progress& progress, int low = 0, int high = 0) : progress_(progress) {
    progress_.BeginProgress(low, high);
  }
  ~ProgressScope() { progress_.EndProgress(); }
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;

  // Progress has no call that only sets the range: BeginProgress on the
  // display already shown does that.
  void SetRange(int low, int high) { progress_.BeginProgress(low, high); }

 private:
  Progress& progress_;
};

// A progress display that shows nothing.
class NoProgress final : public Progress {
 public:
  void BeginProgress(int, int) override {}
  void StepProgress(int) override {}
  void SetProgressText(const std::string&) override {}
  void EndProgress() override {}
};

}  // namespace orvanel
