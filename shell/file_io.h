#pragma once
// Whole files in and out: reading a file's bytes, and writing a file so that
// it is either untouched or completely written. Failures are thrown as
// UserError naming the file.

#include <functional>
#include <string>

#include "tables/container.h"

namespace orvanel {

// The text after the last '/' or '\'; the whole path when it has neither.
std::string BaseName(const std::string& path);

Bytes ReadWholeFile(const std::string& path);
// Writes bytes to a temporary file beside path and renames it over path, so
// that path is either untouched or completely written.
void WriteFileAtomically(const std::string& path, const Bytes& bytes);
// The one way every file is saved: write(temporaryPath) fills a temporary
// file beside path (throwing UserError when it cannot), which then replaces
// path. On any failure the temporary file is removed and path is untouched.
void WriteFileThrough(const std::string& path,
                      const std::function<void(const std::string& temporaryPath)>& write);

}  // namespace orvanel
