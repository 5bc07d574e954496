#pragma once
// Which kinds of table can read a file, best first: for a file whose name
// gives no kind.

#include <string>
#include <vector>

#include "L_view.h"
#include "tables/file_kind.h"

namespace orvanel {

// How one kind's reading fits a file.
struct KindFit {
  const FileKind* kind = nullptr;
  ReadStats stats;
};
// Every kind that can read, read from the file at path: those whose reading
// fits first, best first (a table file before a page, then the fewest UTF-16
// texts ended by a zero unit), then the rest, each in the registry's order.
std::vector<KindFit> RankKinds(const std::string& path, Progress& progress);

}  // namespace orvanel
