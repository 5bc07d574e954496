#pragma once
// The words of a command line: the command, its file names and its options.

#include <map>
#include <string>
#include <vector>

namespace orvanel {

struct Arguments {
  std::string command;                         // empty when no word but options was given
  std::vector<std::string> files;              // the words after the command, in order
  std::map<std::string, std::string> options;  // "--kind" -> "npcname-e.dat"; a flag -> ""
  std::string language;                        // --lang: "ru", "en"; empty when not given
  bool help = false;
  bool version = false;

  bool Has(const std::string& option) const { return options.count(option) != 0; }
  // The option's value; empty when it was not given.
  std::string Option(const std::string& option) const;
};

// Splits args into Arguments. An option that takes a value is written
// "--name VALUE" or "--name=VALUE"; "--" ends the options, and "-" alone is
// a file name (standard input or output). Throws UsageError for an unknown
// option, a missing or empty value, or an option given twice.
Arguments ParseArguments(const std::vector<std::string>& args);

// The value of --lang among args, looked for before the rest is parsed so
// that even a usage error speaks the language asked for; empty when absent.
std::string LanguageOption(const std::vector<std::string>& args);

}  // namespace orvanel
