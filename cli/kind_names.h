#pragma once
// Which table kind a file's name gives.

#include <string>

#include "tables/file_kind.h"

namespace orvanel {

// The kind whose file name the base name of path is, with or without one
// more extension ("itemname-e.dat", "itemname-e.dat.csv"), or whose file name
// it is with the extension replaced or left off ("itemname-e.xlsx",
// "itemname-e"); nullptr when it is none of them.
const FileKind* KindNamedBy(const std::string& path);

}  // namespace orvanel
