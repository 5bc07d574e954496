#pragma once
// The CSV dump of a table file made as the command-line tool makes it: the
// reader's rows streamed into CSV lines, with no Grid.

#include <sstream>
#include <string>

#include "exchange/csv_dump_table.h"
#include "tables/container.h"
#include "tables/file_kind.h"

namespace orvanel::test {

inline std::string StreamedDump(const FileKind& kind, const Bytes& file) {
  std::ostringstream out;
  CsvDumpTable table(kind, out);
  NoProgress progress;
  kind.read(LoadBuffer(file), table, progress);
  table.Finish();
  return out.str();
}

}  // namespace orvanel::test
