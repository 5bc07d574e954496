#pragma once
// The command-line tool run in this process, with what it printed caught.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace orvanel::test {

struct ToolRun {
  int status;
  std::string out, err;
};

// Runs the tool with input as its standard input.
inline ToolRun RunInProcess(const std::vector<std::string>& args, const std::string& input = {}) {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = RunCli(args, in, out, err, false);
  return {status, out.str(), err.str()};
}

inline int Lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// One line that starts with the name of the file it is about, and no raw
// text of an exception.
inline void ExpectOneLineAbout(const std::string& err, const std::string& file, const std::string& what) {
  EXPECT_EQ(err.rfind(file + ": ", 0), 0u) << what << ": " << err;
  EXPECT_EQ(Lines(err), 1) << what << ": " << err;
  for (const char* raw : {"basic_", "bad_alloc", "filesystem error", "std::"})
    EXPECT_EQ(err.find(raw), std::string::npos) << what << ": " << err;
}

// Exit status 1 (or status) and one line on standard error about the file
// at fault.
inline void ExpectOneLineNaming(const ToolRun& run, const std::string& file, const std::string& what,
                                int status = 1) {
  EXPECT_EQ(run.status, status) << what << ": " << run.err;
  ExpectOneLineAbout(run.err, file, what);
}

}  // namespace orvanel::test
