#pragma once
// The cases of a suite that runs over every table kind: each kind's test
// file adds its own at namespace scope, the suite is instantiated over all
// of them, and a meta-test fails for a kind that saves and has none. A case
// type has a `label` (a test name: letters, digits, underscores) and the
// `kindFile` it belongs to.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace orvanel::test {

template <typename Case>
class CaseRegistry {
 public:
  // The cases of all kinds, filled before the tests run.
  static std::vector<Case>& All() {
    static std::vector<Case> cases;
    return cases;
  }

  // Adds a kind's cases; returns true, for a namespace-scope initialiser.
  static bool Register(const std::vector<Case>& cases) {
    All().insert(All().end(), cases.begin(), cases.end());
    return true;
  }

  // A test's name: the kind and the case's label.
  static std::string Name(const ::testing::TestParamInfo<Case>& info) {
    return KindLabel(info.param.kindFile) + "_" + info.param.label;
  }

  // Fails for every kind that saves and has no case; what names the suite's
  // cases in the message.
  static void ExpectEveryKindThatSavesCovered(const char* what) {
    std::vector<std::string> kinds;
    for (const Case& c : All()) kinds.push_back(c.kindFile);
    ExpectEveryWritableKindCovered(kinds, what);
  }
};

}  // namespace orvanel::test
