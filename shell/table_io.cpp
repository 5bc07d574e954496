#include "table_io.h"

#include <functional>
#include <new>

#include "file_names.h"
#include "file_read.h"
#include "file_save.h"
#include "file_sink.h"
#include "tables/ui_text.h"
#include "user_error.h"

namespace orvanel {

std::string SaveTargetName(const std::string& path) {
  const std::string ext = ".dat";
  // The length test must come first, as the subtraction would wrap round for a path shorter than
  // the extension. "a.DAT" does not match and becomes "a.DAT.dat".
  const bool hasExt =
      path.size() >= ext.size() && path.compare(path.size() - ext.size(), ext.size(), ext) == 0;
  return hasExt ? path : path + ext;
}

const FileKind& KindOfFile(const std::string& path, const std::string& kindName) {
  const std::string name = kindName.empty() ? BaseName(path) : kindName;
  if (const FileKind* kind = FindFileKind(name)) return *kind;
  throw UserError(
      Tr("«{0}» — неизвестный вид таблицы. Известные имена файлов: {1}.", name, KnownFileNames()));
}

void PrepareGrid(Grid& grid, const FileKind& kind) {
  grid.ClearGrid();
  for (std::size_t i = 0; i < kind.columns.size(); ++i) grid.AddColumn(kind.columns[i], static_cast<int>(i));
  grid.InsertRow(std::string(), 0);
}

namespace {

// Reads data as kind into table, prepare laying it out first; cleanup gives
// back what the rows read so far hold when memory runs out. Messages call
// the table shown.
ReadStats ReadData(const LoadBuffer& data, const std::string& shown, const FileKind& kind, CellTable& table,
                   Progress& progress, const std::function<void()>& prepare,
                   const std::function<void()>& cleanup) {
  if (!kind.read) throw UserError(Tr("Таблицы «{0}» пока не открываются.", kind.fileName));
  try {
    prepare();
    return kind.read(data, table, progress);
  } catch (const std::bad_alloc&) {
    cleanup();
    throw UserError(Tr("Не хватает памяти, чтобы прочитать таблицу «{0}».", shown));
  }
}

// Reads the file at path as kind into table as ReadData does, laid out once
// the file is open (so that a file that cannot be opened leaves it as it
// was). identity, when given, receives that of the file read.
ReadStats ReadInto(const std::string& path, const FileKind& kind, CellTable& table, Progress& progress,
                   const std::function<void()>& prepare, const std::function<void()>& cleanup,
                   FileIdentity* identity) {
  if (!kind.read) throw UserError(Tr("Таблицы «{0}» пока не открываются.", kind.fileName));
  FileIdentity before;
  const LoadBuffer data = LoadFile(path, before);
  const ReadStats stats = ReadData(data, path, kind, table, progress, prepare, cleanup);
  RefuseChangedFile(data, path, before);
  if (identity) *identity = before;
  return stats;
}

}  // namespace

ReadStats LoadTable(const std::string& path, const FileKind& kind, Grid& grid, Progress& progress,
                    FileIdentity* identity) {
  return ReadInto(
      path, kind, grid, progress, [&] { PrepareGrid(grid, kind); }, [&] { grid.ClearGrid(); }, identity);
}

ReadStats ReadTable(const std::string& path, const FileKind& kind, CellTable& table, Progress& progress) {
  return ReadInto(
      path, kind, table, progress, [] {}, [] {}, nullptr);
}

ReadStats LoadTableData(const LoadBuffer& data, const std::string& shown, const FileKind& kind, Grid& grid,
                        Progress& progress) {
  return ReadData(
      data, shown, kind, grid, progress, [&] { PrepareGrid(grid, kind); }, [&] { grid.ClearGrid(); });
}

ReadStats ReadTableData(const LoadBuffer& data, const std::string& shown, const FileKind& kind,
                        CellTable& table, Progress& progress) {
  return ReadData(
      data, shown, kind, table, progress, [] {}, [] {});
}

void SaveTable(const Grid& grid, const FileKind& kind, const std::string& target, Progress& progress) {
  // Refused before WriteFileThrough is called, so a kind that cannot be written starts no
  // temporary file.
  if (!kind.write) throw UserError(Tr("Таблицу «{0}» нельзя сохранить.", kind.fileName));
  // The file goes out block by block as it is encoded; a cell that does
  // not fit stops the save, whose temporary file is then thrown away.
  WriteFileThrough(target, [&](const std::string& temporaryPath) {
    FileSink sink(temporaryPath);
    try {
      kind.write(grid, progress, sink);
    } catch (const std::bad_alloc&) {
      throw UserError(Tr("Не хватает памяти, чтобы сохранить таблицу «{0}».", target));
    }
    // Closed inside the callback, so the file is no longer being written when WriteFileThrough
    // takes over again.
    sink.Close();
  });
}

}  // namespace orvanel
