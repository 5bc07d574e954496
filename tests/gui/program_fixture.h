#pragma once
// The program wired as the editor wires it, with dialogs answered by a
// test's fakes, and Qt's model tester watching the grid's model and the
// filter model for as long as it lives: a model that tells its views of a
// change in the wrong order fails the test that caused it.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/grid_filter_model.h"
#include "platform/grid_model.h"

namespace orvanel::test {

// What the model testers reported (gui_main.cpp collects it).
std::vector<std::string>& ModelTesterFailures();

struct Program : orvanel::Program {
  explicit Program(Dialogs& dialogs) : orvanel::Program(dialogs) { ModelTesterFailures().clear(); }
  ~Program() {
    for (const std::string& failure : ModelTesterFailures()) ADD_FAILURE() << "model tester: " << failure;
    ModelTesterFailures().clear();
  }

  QAbstractItemModelTester gridTester{window.gridModel(),
                                      QAbstractItemModelTester::FailureReportingMode::Warning};
  QAbstractItemModelTester filterTester{window.filterModel(),
                                        QAbstractItemModelTester::FailureReportingMode::Warning};
};

}  // namespace orvanel::test
