#include "sheet_format.h"

#include <optional>

#include "failures.h"

namespace orvanel {
namespace {

struct NamedFormat {
  const char* name;
  SheetFormat format;
};

// Every sheet format, by its --format name.
const NamedFormat kFormats[] = {
    {"csv", {false, WorkbookFormat::Csv, ".csv"}},
    {"xlsx", {false, WorkbookFormat::Xlsx, ".xlsx"}},
    {"xls", {false, WorkbookFormat::Xls, ".xls"}},
    {"json", {true, WorkbookFormat::Csv, ".json"}},
};

bool EndsWithNoCase(const std::string& text, const std::string& end) {
  if (text.size() < end.size()) return false;
  for (std::size_t i = 0; i < end.size(); ++i) {
    const char c = text[text.size() - end.size() + i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != end[i]) return false;
  }
  return true;
}

std::optional<SheetFormat> FormatOfExtension(const std::string& word) {
  if (EndsWithNoCase(word, ".jsonl")) return kFormats[3].format;
  for (const NamedFormat& named : kFormats)
    if (EndsWithNoCase(word, named.format.extension)) return named.format;
  return std::nullopt;
}

const NamedFormat& FormatOfOption(const std::string& name) {
  for (const NamedFormat& named : kFormats)
    if (name == named.name) return named;
  throw UsageError("--format: «" + name + "» — неизвестный формат; известные: " + SheetFormatNames());
}

}  // namespace

std::string SheetFormatNames() {
  std::string names;
  for (const NamedFormat& named : kFormats) names += (names.empty() ? "" : "|") + std::string(named.name);
  return names;
}

SheetFormat SheetFormatOf(const Arguments& arguments, const std::string& word) {
  const std::optional<SheetFormat> byName = word == "-" ? std::nullopt : FormatOfExtension(word);
  if (!arguments.Has("--format")) {
    if (word == "-") throw UsageError("для «-» вместо листа нужен ключ --format " + SheetFormatNames());
    if (!byName) throw FileFailure(word, "формат не ясен по расширению: нужно .csv, .xlsx, .xls или .json.");
    return *byName;
  }
  const NamedFormat& chosen = FormatOfOption(arguments.Option("--format"));
  if (word != "-" && (!byName || byName->extension != chosen.format.extension))
    throw UsageError("«" + word + "»: --format " + chosen.name + " задаёт другой формат, чем имя файла");
  return chosen.format;
}

}  // namespace orvanel
