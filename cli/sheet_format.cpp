#include "sheet_format.h"

#include <optional>

#include "failures.h"
#include "tables/ui_text.h"

namespace orvanel {
namespace {

// Only text is folded to lower case, and only A to Z, so end must be given in lower case.
bool EndsWithNoCase(const std::string& text, const std::string& end) {
  if (text.size() < end.size()) return false;
  for (std::size_t i = 0; i < end.size(); ++i) {
    const char c = text[text.size() - end.size() + i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != end[i]) return false;
  }
  return true;
}

const SheetFormat kJson{nullptr, ".json"};

// A format's --format name: its extension without the dot.
std::string NameOf(const SheetFormat& format) { return format.extension.substr(1); }

std::vector<SheetFormat> AllSheetFormats() {
  std::vector<SheetFormat> formats;
  for (const WorkbookFormat& workbook : WorkbookFormats())
    if (NamedByExtension(workbook)) formats.push_back({&workbook, workbook.extension});
  formats.push_back(kJson);
  return formats;
}

std::optional<SheetFormat> FormatOfExtension(const std::string& word) {
  // A name in ".jsonl" does not end in ".json" and needs its own test; both give kJson.
  if (EndsWithNoCase(word, ".jsonl") || EndsWithNoCase(word, kJson.extension)) return kJson;
  if (const WorkbookFormat* workbook = FormatOfName(word)) return SheetFormat{workbook, workbook->extension};
  return std::nullopt;
}

SheetFormat FormatOfOption(const std::string& name) {
  for (const SheetFormat& format : AllSheetFormats())
    if (name == NameOf(format)) return format;
  throw UsageError(Tr("--format: «{0}» — неизвестный формат; известные: {1}", name, SheetFormatNames()));
}

std::string Extensions() {
  std::string extensions;
  for (const SheetFormat& format : AllSheetFormats())
    extensions += (extensions.empty() ? "" : ", ") + format.extension;
  return extensions;
}

}  // namespace

std::string SheetFormatNames() {
  std::string names;
  for (const SheetFormat& format : AllSheetFormats()) names += (names.empty() ? "" : "|") + NameOf(format);
  return names;
}

SheetFormat SheetFormatOf(const Arguments& arguments, const std::string& word) {
  const std::optional<SheetFormat> byName = word == "-" ? std::nullopt : FormatOfExtension(word);
  if (!arguments.Has("--format")) {
    if (word == "-") throw UsageError(Tr("для «-» вместо листа нужен ключ --format {0}", SheetFormatNames()));
    if (!byName)
      throw FileFailure(word, Tr("формат не ясен по расширению: нужно одно из {0}.", Extensions()));
    return *byName;
  }
  SheetFormat chosen = FormatOfOption(arguments.Option("--format"));
  // "a.jsonl" passes with --format json because both sides carry the extension ".json". A name
  // with an unknown ending is refused even when --format is given.
  if (word != "-" && (!byName || byName->extension != chosen.extension))
    throw UsageError(Tr("«{0}»: --format {1} задаёт другой формат, чем имя файла", word, NameOf(chosen)));
  return chosen;
}

}  // namespace orvanel
