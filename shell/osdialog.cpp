#include "osdialog.h"

#include <cctype>

namespace orvanel {
namespace {

// Whether path ends with a pattern "*.ext", the letter case aside.
bool EndsWithPattern(const std::string& path, const std::string& pattern) {
  if (pattern.size() < 2 || pattern[0] != '*') return false;
  const std::string end = pattern.substr(1);
  if (path.size() < end.size()) return false;
  for (std::size_t i = 0; i < end.size(); ++i) {
    const auto got = static_cast<unsigned char>(path[path.size() - end.size() + i]);
    if (std::tolower(got) != std::tolower(static_cast<unsigned char>(end[i]))) return false;
  }
  return true;
}

}  // namespace

std::size_t FilterOfName(const FileFilters& filters, const std::string& path) {
  for (std::size_t f = 0; f < filters.entries.size(); ++f) {
    const std::string& patterns = filters.entries[f].patterns;
    for (std::size_t start = 0; start <= patterns.size();) {
      std::size_t end = patterns.find(';', start);
      if (end == std::string::npos) end = patterns.size();
      if (EndsWithPattern(path, patterns.substr(start, end - start))) return f;
      start = end + 1;
    }
  }
  return 0;
}

}  // namespace orvanel
