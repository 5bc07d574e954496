#pragma once
// The program wired as app/main.cpp wires it, with dialogs answered by a
// test's fakes, and Qt's model tester watching the grid's model and the
// filter model for as long as it lives: a model that tells its views of a
// change in the wrong order fails the test that caused it.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <string>
#include <vector>

#include "exchange/sheet_commands.h"
#include "exchange/translation_commands.h"
#include "platform/grid_filter_model.h"
#include "platform/grid_model.h"
#include "platform/main_window.h"
#include "shell/Editor.h"

namespace orvanel::test {

// What the model testers reported (gui_main.cpp collects it).
std::vector<std::string>& ModelTesterFailures();

struct Program {
  explicit Program(Dialogs& dialogs) : window(grid), editor(grid, window, dialogs) {
    editor.SetSheetCommands(&sheets);
    editor.SetTranslationFiles(&translations);
    window.Attach(editor);
    editor.Start();
    ModelTesterFailures().clear();
  }
  ~Program() {
    for (const std::string& failure : ModelTesterFailures()) ADD_FAILURE() << "model tester: " << failure;
    ModelTesterFailures().clear();
  }

  Grid grid;
  MainWindow window;
  WorkbookSheetCommands sheets;
  PoTranslationFiles translations;
  Editor editor;
  QAbstractItemModelTester gridTester{window.gridModel(),
                                      QAbstractItemModelTester::FailureReportingMode::Warning};
  QAbstractItemModelTester filterTester{window.filterModel(),
                                        QAbstractItemModelTester::FailureReportingMode::Warning};
};

}  // namespace orvanel::test
