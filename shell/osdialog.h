#pragma once
// The file dialogs, behind an interface that the Qt layer implements and
// tests answer. Paths are UTF-8.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvanel {

// One filter entry: a description and a ';'-separated list of patterns.
struct FileFilter {
  std::string description;
  std::string patterns;
};

// Which window a dialog belongs to.
enum class DialogOwner { MainWindow, Grid };

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Titled "Открыть....": the chosen existing file, or nothing when cancelled.
  virtual std::optional<std::string> ChooseOpenFile(DialogOwner owner, const FileFilter& filter,
                                                    int capacity) = 0;
  // Titled "Сохранить....", the suggested name filled in; replacing an
  // existing file is confirmed by the user.
  virtual std::optional<std::string> ChooseSaveFile(DialogOwner owner, const FileFilter& filter,
                                                    const std::string& suggestedName) = 0;
  // The colour dialog opened on initial; colours are 0x00BBGGRR (red in the
  // low byte). Nothing when cancelled.
  virtual std::optional<std::uint32_t> ChooseColour(std::uint32_t initial) = 0;
};

inline const char kOpenDialogTitle[] = "Открыть....";
inline const char kSaveDialogTitle[] = "Сохранить....";

}  // namespace orvanel
