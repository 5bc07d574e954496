#pragma once
// Loading a table file into a Grid and saving a Grid to a file, shared by
// the editor and the command-line tool. Failures the user can cause are
// thrown as UserError with a Russian message.

#include <string>

#include "L_view.h"
#include "file_identity.h"
#include "tables/file_kind.h"
#include "user_error.h"

namespace orvanel {

// The path a save writes to: the path itself when it ends in ".dat"
// (letter case included), else the path with ".dat" appended.
std::string SaveTargetName(const std::string& path);

// The kind of a file by its base name, or by kindName when that is given.
// Throws UserError naming the known kinds when there is none.
const FileKind& KindOfFile(const std::string& path, const std::string& kindName = {});

// Lays out kind's columns and one blank row in grid.
void PrepareGrid(Grid& grid, const FileKind& kind);
// Reads the file at path as kind into grid (which it lays out first). A
// file cut short or changed while it is read is refused. When identity is
// given, it receives that of the file read.
ReadStats LoadTable(const std::string& path, const FileKind& kind, Grid& grid, Progress& progress,
                    FileIdentity* identity = nullptr);
// Reads the file at path as kind into table, as LoadTable does into a Grid;
// table holds one blank row and kind's columns.
ReadStats ReadTable(const std::string& path, const FileKind& kind, CellTable& table, Progress& progress);
// The same two for data, the bytes of a table file from wherever they came
// (standard input); messages call the table shown.
ReadStats LoadTableData(const LoadBuffer& data, const std::string& shown, const FileKind& kind, Grid& grid,
                        Progress& progress);
ReadStats ReadTableData(const LoadBuffer& data, const std::string& shown, const FileKind& kind,
                        CellTable& table, Progress& progress);
// Encodes grid as kind and writes it to target, streaming the bytes into
// the save's temporary file. A cell that does not fit its field throws
// CellError and leaves target as it was.
void SaveTable(const Grid& grid, const FileKind& kind, const std::string& target, Progress& progress);

}  // namespace orvanel
