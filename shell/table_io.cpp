#include "table_io.h"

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

ReadStats LoadTable(const std::string& path, const FileKind& kind, Grid& grid, Progress& progress,
                    FileIdentity* identity) {
  if (!kind.read) throw UserError(Tr("Таблицы «{0}» пока не открываются.", kind.fileName));
  FileIdentity before;
  const LoadBuffer data = LoadFile(path, before);
  try {
    PrepareGrid(grid, kind);
    const ReadStats stats = kind.read(data, grid, progress);
    RefuseChangedFile(data, path, before);
    if (identity) *identity = before;
    return stats;
  } catch (const std::bad_alloc&) {
    grid.ClearGrid();  // give back what the rows read so far hold
    throw UserError(Tr("Не хватает памяти, чтобы прочитать таблицу «{0}».", path));
  }
}

void SaveTable(const Grid& grid, const FileKind& kind, const std::string& target, Progress& progress) {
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
    sink.Close();
  });
}

}  // namespace orvanel
