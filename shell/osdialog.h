#pragma once
// The file dialogs, behind an interface that the Qt layer implements and
// tests answer. Paths are UTF-8.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tables/ui_text.h"

namespace orvanel {

// One filter entry: a description and a ';'-separated list of patterns.
struct FileFilter {
  std::string description;
  std::string patterns;
};

// The filters a dialog offers, the first one shown at the start. One filter
// stands for a list of it alone.
struct FileFilters {
  FileFilters(FileFilter only) : entries{std::move(only)} {}
  FileFilters(std::initializer_list<FileFilter> list) : entries(list) {}
  std::vector<FileFilter> entries;
};

// Which window a dialog belongs to.
enum class DialogOwner { MainWindow, Grid };

// A file chosen in a save dialog, and which of its filters was chosen (an
// index into FileFilters::entries): filters may share an extension.
struct SaveChoice {
  std::string path;
  std::size_t filter = 0;
};

// The first filter whose patterns end path ("*.csv" ends "a/b.CSV"); 0 when
// none does.
std::size_t FilterOfName(const FileFilters& filters, const std::string& path);

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Titled "Открыть....": the chosen existing file, whatever the length of
  // its path, or nothing when cancelled.
  virtual std::optional<std::string> ChooseOpenFile(DialogOwner owner, const FileFilters& filters) = 0;
  // Titled "Сохранить....", the suggested name filled in; replacing an
  // existing file is confirmed by the user. Where there are several filters,
  // a name typed without an extension gets that of the filter chosen.
  virtual std::optional<std::string> ChooseSaveFile(DialogOwner owner, const FileFilters& filters,
                                                    const std::string& suggestedName) = 0;
  // The same dialog, telling also which filter was chosen. A dialog that
  // cannot tell gives FilterOfName of the path.
  virtual std::optional<SaveChoice> ChooseSaveFileAndFilter(DialogOwner owner, const FileFilters& filters,
                                                            const std::string& suggestedName) {
    auto path = ChooseSaveFile(owner, filters, suggestedName);
    if (!path) return std::nullopt;
    const std::size_t filter = FilterOfName(filters, *path);
    return SaveChoice{std::move(*path), filter};
  }
  // The colour dialog opened on initial; colours are 0x00BBGGRR (red in the
  // low byte). Nothing when cancelled.
  virtual std::optional<std::uint32_t> ChooseColour(std::uint32_t initial) = 0;
};

// Every file, offered after a dialog's own filters: a table renamed or
// copied under another name can still be chosen.
inline FileFilter AllFilesFilter() { return {TrNoop("Все файлы"), "*"}; }

inline constexpr const char* kOpenDialogTitle = TrNoop("Открыть....");
inline constexpr const char* kSaveDialogTitle = TrNoop("Сохранить....");

}  // namespace orvanel
