#pragma once
// The table's workbook format of an extension, for tests that name one.

#include <cstring>
#include <ostream>
#include <stdexcept>
#include <string>

#include "exchange/formats/workbook.h"

namespace orvanel {

// Formats are the same when their extensions are, so that tests may hold copies.
inline bool operator==(const WorkbookFormat& a, const WorkbookFormat& b) {
  return std::strcmp(a.extension, b.extension) == 0;
}
// Names the format in gtest's messages.
inline void PrintTo(const WorkbookFormat& format, std::ostream* out) { *out << format.extension; }

namespace test {

inline const WorkbookFormat& FormatOf(const std::string& extension) {
  const WorkbookFormat* format = FormatOfName("sheet" + extension);
  if (!format) throw std::logic_error("no workbook format " + extension);
  return *format;
}

}  // namespace test
}  // namespace orvanel
