#include "arguments.h"

#include <algorithm>
#include <iterator>

#include "failures.h"
#include "tables/ui_text.h"

namespace orvanel {
namespace {

struct OptionSpec {
  const char* name;
  bool takesValue;
};

// Every option of every command; a command says which of them it takes.
constexpr OptionSpec kOptions[] = {
    {"--kind", true},       {"--format", true},   {"--translation", true}, {"--into", true},
    {"--report", true},     {"--exact", false},   {"--key", false},        {"--lang", true},
    {"--separator", true},  {"--language", true}, {"--strict", false},     {"--header", false},
    {"--bilingual", false},
};

const OptionSpec* FindOption(const std::string& name) {
  const auto found = std::find_if(std::begin(kOptions), std::end(kOptions),
                                  [&name](const OptionSpec& spec) { return name == spec.name; });
  return found == std::end(kOptions) ? nullptr : found;
}

class Parser {
 public:
  // Keeps a reference, so args must outlive the Parser.
  explicit Parser(const std::vector<std::string>& args) : args_(args) {}

  // Moves the result out at the end, so a Parser is good for one call.
  Arguments Parse() {
    for (next_ = 0; next_ < args_.size(); ++next_) Take(args_[next_]);
    // The language is the tool's, not the command's.
    const auto language = parsed_.options.find("--lang");
    if (language != parsed_.options.end()) {
      parsed_.language = language->second;
      // ExpectFitsCommand rejects an option that the command does not list, so --lang must not
      // stay among them.
      parsed_.options.erase(language);
    }
    return std::move(parsed_);
  }

 private:
  void Take(const std::string& arg) {
    // "-" alone has size 1 and so counts as a plain word, as does "-x.dat" once "--" has been
    // seen.
    const bool option = !optionsEnded_ && arg.size() > 1 && arg[0] == '-';
    if (!option) {
      (parsed_.command.empty() ? parsed_.command : parsed_.files.emplace_back()) = arg;
    } else if (arg == "--") {
      optionsEnded_ = true;
    } else if (arg == "--help" || arg == "-h") {
      parsed_.help = true;
    } else if (arg == "--version") {
      parsed_.version = true;
    } else {
      TakeOption(arg);
    }
  }

  void TakeOption(const std::string& arg) {
    // Splits at the first '=' only: "--kind=a=b" gives the name "--kind" and the value "a=b".
    // Without '=', substr gets npos and the name is the whole word.
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const OptionSpec* spec = FindOption(name);
    if (!spec) throw UsageError(Tr("неизвестный ключ: {0}", name));
    std::string value;
    if (equals != std::string::npos) {
      if (!spec->takesValue) throw UsageError(Tr("ключ {0} не берёт значения", name));
      value = arg.substr(equals + 1);
      if (value.empty()) throw UsageError(Tr("после {0} нужно значение", name));
    } else if (spec->takesValue) {
      if (next_ + 1 >= args_.size() || args_[next_ + 1].empty())
        throw UsageError(Tr("после {0} нужно значение", name));
      // Moving next_ here keeps Parse from taking the value again as a word of its own.
      value = args_[++next_];
    }
    // emplace leaves an existing key alone and returns false, which is how a repeated option is
    // noticed, even with the same value.
    if (!parsed_.options.emplace(name, value).second) throw UsageError(Tr("ключ {0} дан дважды", name));
  }

  const std::vector<std::string>& args_;
  std::size_t next_ = 0;
  bool optionsEnded_ = false;  // after "--" every word is a file name
  Arguments parsed_;
};

}  // namespace

std::string Arguments::Option(const std::string& option) const {
  const auto found = options.find(option);
  return found == options.end() ? std::string() : found->second;
}

Arguments ParseArguments(const std::vector<std::string>& args) { return Parser(args).Parse(); }

std::string LanguageOption(const std::vector<std::string>& args) {
  // The first --lang wins, and words after "--" are not looked at; 7 is the length of "--lang=".
  for (std::size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
    if (args[i].rfind("--lang=", 0) == 0) return args[i].substr(7);
    if (args[i] == "--lang" && i + 1 < args.size()) return args[i + 1];
  }
  return {};
}

}  // namespace orvanel
