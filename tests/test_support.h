#pragma once
// Small builders for byte fixtures and grids shared by the test suites.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/L_view.h"
#include "shell/table_io.h"
#include "shell/user_error.h"
#include "tables/cell_forms.h"
#include "tables/container.h"
#include "tables/file_kind.h"

namespace orvanel::test {

using Rows = std::vector<std::vector<std::string>>;

// The message of the UserError that call throws; empty when it throws none.
template <typename Call>
std::string UserErrorOf(Call call) {
  try {
    call();
  } catch (const UserError& e) {
    return e.what();
  }
  return {};
}

inline Bytes B(std::initializer_list<int> values) {
  Bytes bytes;
  for (int v : values) bytes.push_back(static_cast<std::uint8_t>(v));
  return bytes;
}

// The bytes of a text, as they stand in a file.
inline Bytes T(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Whether gettext's own tools can be run here: a Windows build tested under
// Wine has none of them.
inline bool HaveGettextTools() {
  return std::system("command -v msgfmt msginit msgen msgfilter msgmerge >/dev/null 2>&1") == 0;
}

inline Bytes Dword(std::uint32_t v) {
  return B({int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF), int(v >> 24)});
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// CompactLength prefixes at the boundaries of their forms: a text of chars
// characters is written behind prefix.
struct CompactLengthCase {
  std::size_t chars;
  Bytes prefix;
};
inline const std::vector<CompactLengthCase>& CompactLengthCases() {
  static const std::vector<CompactLengthCase> cases = {
      {1, B({0x02})},         {62, B({0x3F})},        {63, B({0x40, 0x01})},
      {64, B({0x41, 0x01})},  {127, B({0x40, 0x02})}, {128, B({0x41, 0x02})},
      {702, B({0x7F, 0x0A})}, {703, B({0x40, 0x0B})}, {5000, B({0x49, 0x4E})},
  };
  return cases;
}

// A whole table file: header, count, records and trailer.
inline Bytes DatFile(const Bytes& records, std::uint32_t count) {
  return Cat({DatHeader(), Dword(count), records, SafePackage()});
}

// The cells of every row but the blank last one, columns 0 to the last.
// A text (UTF-8) as a cell of kind's column holds it: cp1251 or UTF-8 by
// the column's encoding. The text must be one the column can hold.
inline std::string CellOf(const FileKind& kind, int column, const std::string& utf8) {
  return TextToCell(ColumnEncoding(kind.columns, column), utf8).value();
}
// A cell of kind's column as UTF-8 text.
inline std::string TextOf(const FileKind& kind, int column, std::string_view cell) {
  return CellToUtf8(ColumnEncoding(kind.columns, column), cell);
}

inline Rows RowsOf(const Grid& grid) {
  Rows rows;
  for (int r = 0; r + 1 < grid.RowCount(); ++r) {
    std::vector<std::string> cells;
    for (int c = 0; c < grid.ColumnCount(); ++c) cells.push_back(grid.GetCellText(c, r));
    rows.push_back(cells);
  }
  return rows;
}

// A grid laid out as kind holding rows and the blank last row.
inline void FillGrid(Grid& grid, const FileKind& kind, const Rows& rows) {
  PrepareGrid(grid, kind);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      grid.SetCellText(static_cast<int>(c), static_cast<int>(r), rows[r][c]);
    grid.InsertRow("", static_cast<int>(r) + 1);
  }
}

// Reads bytes as kind and returns the rows (without the blank last row).
inline Rows ReadRows(const FileKind& kind, const Bytes& bytes, ReadStats* stats = nullptr) {
  Grid grid;
  PrepareGrid(grid, kind);
  NoProgress progress;
  ReadStats s = kind.read(LoadBuffer(bytes), grid, progress);
  if (stats) *stats = s;
  EXPECT_EQ(grid.GetCellText(0, grid.RowCount() - 1), "") << "the last row must be blank";
  return RowsOf(grid);
}

// Writes rows as kind.
inline Bytes WriteRows(const FileKind& kind, const Rows& rows) {
  Grid grid;
  FillGrid(grid, kind, rows);
  NoProgress progress;
  return kind.WriteBytes(grid, progress);
}

// The CellError with which writing rows as kind is refused; none when the
// rows are written.
inline std::optional<CellError> WriteError(const FileKind& kind, const Rows& rows) {
  try {
    WriteRows(kind, rows);
  } catch (const CellError& error) {
    return error;
  }
  return std::nullopt;
}

// For each (column, text) of badCells: good written ahead of a copy of good
// with text in that column is refused with a CellError that names row 1, that
// column and that text.
inline void ExpectEachRefused(const FileKind& kind, const std::vector<std::string>& good,
                              const std::vector<std::pair<int, std::string>>& badCells) {
  for (const auto& [column, text] : badCells) {
    const std::string cell =
        kind.fileName + " column " + std::to_string(column) + " " +
        (text.size() > 40 ? std::to_string(text.size()) + " characters" : "\"" + text + "\"");
    std::vector<std::string> bad = good;
    bad.at(static_cast<std::size_t>(column)) = text;
    const auto error = WriteError(kind, {good, bad});
    if (!error) {
      ADD_FAILURE() << cell << ": written, not refused";
      continue;
    }
    EXPECT_EQ(error->row, 1) << cell << ": the error names another row";
    EXPECT_EQ(error->column, column) << cell << ": the error names another column";
    EXPECT_EQ(error->text, text) << cell << ": the error quotes another text";
  }
}

// Rows and the records (with their count) the writer must make of them.
struct WriteCase {
  const char* what;
  Rows rows;
  Bytes records;
  std::uint32_t count;
};

inline void ExpectWrites(const FileKind& kind, const std::vector<WriteCase>& cases) {
  for (const WriteCase& c : cases) EXPECT_EQ(WriteRows(kind, c.rows), DatFile(c.records, c.count)) << c.what;
}

// A table the writer must refuse, and the cell (row, column) its error names.
struct RefusalCase {
  const char* what;
  Rows rows;
  int row;
  int column;
};

inline void ExpectRefusals(const FileKind& kind, const std::vector<RefusalCase>& cases) {
  for (const RefusalCase& c : cases) {
    const auto error = WriteError(kind, c.rows);
    if (!error) {
      ADD_FAILURE() << c.what << ": written, not refused";
      continue;
    }
    EXPECT_EQ(error->row, c.row) << c.what;
    EXPECT_EQ(error->column, c.column) << c.what;
  }
}

// A kind's file name as a part of a test name: "npcname-e.dat" gives
// "npcname_e_dat".
inline std::string KindLabel(std::string fileName) {
  for (char& c : fileName)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return fileName;
}

// For each writable kind of the registry, the failure "<kind> has no <what>"
// unless covered(kind) holds; and a failure for each name in kindFiles that
// is no writable kind.
inline void ExpectEveryWritableKindCovered(const std::vector<std::string>& kindFiles, const char* what) {
  for (const FileKind* kind : AllFileKinds()) {
    if (!kind->CanSave()) continue;
    const bool covered = std::find(kindFiles.begin(), kindFiles.end(), kind->fileName) != kindFiles.end();
    EXPECT_TRUE(covered) << kind->fileName << " has no " << what;
  }
  for (const std::string& name : kindFiles) {
    const FileKind* kind = FindFileKind(name);
    EXPECT_TRUE(kind && kind->CanSave()) << what << " for " << name << ", which is no kind that saves";
  }
}

// A file, the rows a reader must make of it and how many UTF-16 texts it
// must report as ended by a zero unit.
struct ReadCase {
  const char* what;
  Bytes file;
  Rows rows;
  std::size_t endedAtZero = 0;
};

inline void ExpectReads(const FileKind& kind, const std::vector<ReadCase>& cases) {
  for (const ReadCase& c : cases) {
    ReadStats stats;
    EXPECT_EQ(ReadRows(kind, c.file, &stats), c.rows) << c.what;
    EXPECT_EQ(stats.textsEndedAtZero, c.endedAtZero) << c.what;
  }
}

// Records and the rows a reader must make of them; file() puts the records
// into a whole file (by default: header, a count of 1, trailer).
struct RecordsCase {
  const char* what;
  Bytes records;
  Rows rows;
};

inline void ExpectRecordsRead(
    const FileKind& kind, const std::vector<RecordsCase>& cases,
    const std::function<Bytes(const Bytes&)>& file = [](const Bytes& records) {
      return DatFile(records, 1);
    }) {
  for (const RecordsCase& c : cases) EXPECT_EQ(ReadRows(kind, file(c.records)), c.rows) << c.what;
}

// Records the calls of a progress display: each as a line of log, in order,
// and the range, the steps, the texts and the number of ends on their own.
class RecordingProgress : public Progress {
 public:
  void BeginProgress(int low, int high) override {
    range = {low, high};
    log.push_back("begin " + std::to_string(low) + ".." + std::to_string(high));
  }
  void StepProgress(int position) override {
    steps.push_back(position);
    log.push_back("step " + std::to_string(position));
  }
  void SetProgressText(const std::string& text) override {
    texts.push_back(text);
    log.push_back(text);
  }
  void EndProgress() override {
    ++ends;
    log.push_back("end");
  }

  std::vector<std::string> log;
  std::pair<int, int> range{-1, -1};
  std::vector<int> steps;
  std::vector<std::string> texts;
  int ends = 0;
};

// A row of a kind with every cell empty but those given.
inline std::vector<std::string> Row(const FileKind& kind,
                                    std::initializer_list<std::pair<int, std::string>> cells) {
  std::vector<std::string> row(kind.columns.size());
  for (const auto& [column, text] : cells) row[static_cast<std::size_t>(column)] = text;
  return row;
}

}  // namespace orvanel::test
