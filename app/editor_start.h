#pragma once
// The editor's start once its command line is read: the table named loads
// while Qt starts and the window is built, Qt's own texts speak the
// editor's language, the program is wired and shown, the table opened, and
// the event loop runs until the window closes. orvanel-dat-editor runs it,
// and so does the benchmark of the time to the first painted grid.

#include <functional>
#include <optional>
#include <string>

#include "app/program.h"

namespace orvanel {

// Told of the program at two moments of its start.
struct StartHooks {
  // Once it is built, before its window is shown.
  std::function<void(Program&)> built;
  // Once the table named is open (or when none was named), before the
  // event loop starts.
  std::function<void(Program&)> opened;
};

// Runs the editor with file (a path as given on the command line, taken
// relative to where the editor started) open; returns the exit status of
// the event loop. argc and argv go to Qt, which must outlive nothing here.
int RunEditor(int& argc, char** argv, const std::optional<std::string>& file, const StartHooks& hooks = {});

}  // namespace orvanel
