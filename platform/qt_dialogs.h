#pragma once
// The file dialogs on Qt.

#include <QString>

#include "shell/osdialog.h"

class QWidget;

namespace orvanel {

class QtDialogs final : public Dialogs {
 public:
  // The windows that own the dialogs; set once the windows exist.
  void SetOwners(QWidget* mainWindow, QWidget* grid) {
    mainWindow_ = mainWindow;
    grid_ = grid;
  }

  std::optional<std::string> ChooseOpenFile(DialogOwner owner, const FileFilters& filters) override;
  std::optional<std::string> ChooseSaveFile(DialogOwner owner, const FileFilters& filters,
                                            const std::string& suggestedName) override;
  std::optional<SaveChoice> ChooseSaveFileAndFilter(DialogOwner owner, const FileFilters& filters,
                                                    const std::string& suggestedName) override;
  std::optional<std::uint32_t> ChooseColour(std::uint32_t initial) override;

 private:
  QWidget* Owner(DialogOwner owner) const { return owner == DialogOwner::Grid ? grid_ : mainWindow_; }

  QWidget* mainWindow_ = nullptr;
  QWidget* grid_ = nullptr;
};

}  // namespace orvanel
