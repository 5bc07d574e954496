#include "kind_names.h"

#include "shell/file_names.h"

namespace orvanel {
namespace {

// Cuts at the last dot only, and leaves a name such as ".dat" whole.
std::string WithoutExtension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

const FileKind* KindNamedBy(const std::string& path) {
  const std::string base = BaseName(path);
  const std::string stem = WithoutExtension(base);
  for (const FileKind* kind : AllFileKinds())
    if (base == kind->fileName || stem == kind->fileName || stem == WithoutExtension(kind->fileName))
      return kind;
  return nullptr;
}

}  // namespace orvanel
