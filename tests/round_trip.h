#pragma once
// One round-trip suite for every table kind that saves: rows written by our
// writer, read back and written again give the same bytes and the same
// cells. Each kind's test file registers its own rows with
// RegisterRoundTripCases; round_trip_test.cpp runs the suite over the cases
// of every kind in the registry and fails for a kind that saves without one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_registry.h"
#include "test_support.h"

namespace orvanel::test {

struct RoundTripCase {
  std::string label;                // a test name: letters, digits, underscores
  std::string kindFile;             // the kind's file name
  Rows rows;                        // cells as a reader would show them
  std::vector<int> derivedColumns;  // shown only; the reader works them out
};

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Test names show the label, not the bytes of the case.
inline void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.label; }

using RoundTripCaseRegistry = CaseRegistry<RoundTripCase>;
// Adds a kind's cases; returns true, for a namespace-scope initialiser.
inline bool RegisterRoundTripCases(const std::vector<RoundTripCase>& cases) {
  return RoundTripCaseRegistry::Register(cases);
}

}  // namespace orvanel::test
