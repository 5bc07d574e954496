#pragma once
// The two ways a command of the tool fails: wrong usage (exit 2, one line and
// a pointer to --help) and a failure of one file (exit 1, one line that
// starts with the file's name).

#include <stdexcept>
#include <string>
#include <utility>

#include "shell/user_error.h"

namespace orvanel {

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FileFailure : public std::runtime_error {
 public:
  FileFailure(const std::string& file, const std::string& message)
      : std::runtime_error(file + ": " + message) {}
};

// Runs work and returns what it returns; a UserError it throws becomes a
// failure of file, so that the one line names the file the work was on.
template <typename Work>
decltype(auto) AboutFile(const std::string& file, Work&& work) {
  try {
    return std::forward<Work>(work)();
  } catch (const UserError& e) {
    throw FileFailure(file, e.what());
  }
}

}  // namespace orvanel
