#pragma once
// The command-line tool: the commands of command.h over the same readers,
// writers and workbook backends as the editor.

#include <iosfwd>
#include <string>
#include <vector>

namespace orvanel {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;  // also diff's exit status on any trouble

// Runs the tool with args (without the program name); "-" reads in.
// showProgress lets long work report on err.
int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
           bool showProgress);
// The same with standard input for "-".
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool showProgress);

}  // namespace orvanel
