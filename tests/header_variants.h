#pragma once
// One suite for how every table kind finds its first record: a one-record
// file is read with the full header, other version digits, no header at all
// (the count then stands at offset 0), as an empty file and as header,
// count and trailer without records. Each kind's test file registers one of
// its own records with RegisterHeaderCases; header_variants_test.cpp runs the
// suite over the cases of every kind in the registry and fails for a kind
// that saves without one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_registry.h"
#include "test_support.h"

namespace orvanel::test {

struct HeaderCase {
  std::string label;     // a test name: letters, digits, underscores
  std::string kindFile;  // the kind's file name
  // The bytes between the count and the first record: the five zero bytes of
  // sysstring-e.dat's hidden lead record, which the count includes; empty for
  // the other kinds.
  Bytes lead;
  Bytes record;                  // one record
  std::vector<std::string> row;  // its cells as the reader shows them
};

class HeaderVariants : public ::testing::TestWithParam<HeaderCase> {};

// Test names show the label, not the bytes of the case.
inline void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.label; }

using HeaderCaseRegistry = CaseRegistry<HeaderCase>;
// Adds a kind's cases; returns true, for a namespace-scope initialiser.
inline bool RegisterHeaderCases(const std::vector<HeaderCase>& cases) {
  return HeaderCaseRegistry::Register(cases);
}

}  // namespace orvanel::test
