// orvanel-dat: batch work on table files from the command line.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "cli/windows_console.h"
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

#include "cli.h"
#include "tables/ui_language.h"

int main(int argc, char** argv) {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);  // CSV lines end in "\n" alone
  _setmode(_fileno(stdin), _O_BINARY);   // a table from standard input keeps every byte
#endif
#ifdef SIGXFSZ
  // A file-size limit then makes a write fail with its error, which the
  // save reports, instead of ending the program mid-save.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  // The locale's language unless --lang says otherwise (RunCli reads it).
  orvanel::SetUiLanguage(orvanel::LanguageOfProcess());
  std::ios::sync_with_stdio(false);
#ifdef _WIN32
  // Russian reads right in a console whatever its code page.
  const orvanel::ConsoleStreams consoles(std::cout, std::cerr);
#endif
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool progressOnTerminal = isatty(fileno(stderr)) != 0;
  return orvanel::RunCli(args, std::cout, std::cerr, progressOnTerminal);
}
