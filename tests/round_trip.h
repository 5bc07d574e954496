#pragma once
// One round-trip suite for every table kind that saves: rows written by our
// writer, read back and written again give the same bytes and the same
// cells. Each kind's test file instantiates it with its own rows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

inline std::string RoundTripName(const ::testing::TestParamInfo<RoundTripCase>& info) {
  return info.param.label;
}

}  // namespace orvanel::test
