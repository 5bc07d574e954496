#pragma once
// Names of files as the user sees them.

#include <string>

namespace orvanel {

// The text after the last '/' or '\'; the whole path when it has neither.
std::string BaseName(const std::string& path);

}  // namespace orvanel
