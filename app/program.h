#pragma once
// The program wired: the Grid, the window that shows it, the spreadsheet and
// translation commands, and the editor that runs the commands over them with
// the dialogs it is handed (Qt's in the editor, fakes in tests).

#include "exchange/sheet_commands.h"
#include "exchange/translation_commands.h"
#include "platform/main_window.h"
#include "shell/Editor.h"

namespace orvanel {

struct Program {
  explicit Program(Dialogs& dialogs) : window(grid), editor(grid, window, dialogs) {
    editor.SetSheetCommands(&sheets);
    editor.SetTranslationFiles(&translations);
    window.Attach(editor);
    editor.Start();
  }

  Grid grid;
  MainWindow window;
  WorkbookSheetCommands sheets;
  PoTranslationFiles translations;
  Editor editor;
};

}  // namespace orvanel
