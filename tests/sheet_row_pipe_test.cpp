// Rows read on one thread and taken on another: every row arrives in order,
// and a failure on either side comes through without leaving the other
// running.
#include "exchange/formats/sheet_row_pipe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/user_error.h"

namespace orvanel {
namespace {

std::vector<std::string> RowNumber(int n) {
  if (n % 7 == 0) return {};  // an empty row
  return {std::to_string(n), std::string(static_cast<std::size_t>(n % 100), 'x'), ""};
}

TEST(SheetRowPipeTest, RowsArriveInOrderAcrossManyBatches) {
  constexpr int kRows = 20000;
  std::vector<std::vector<std::string>> got;
  PipeSheetRows(
      [](const SheetRowSink& sink) {
        for (int n = 0; n < kRows; ++n) sink(RowNumber(n), 0);
      },
      [&](const std::vector<std::string>& cells, std::size_t) { got.push_back(cells); });
  ASSERT_EQ(got.size(), static_cast<std::size_t>(kRows));
  for (int n = 0; n < kRows; ++n) ASSERT_EQ(got[static_cast<std::size_t>(n)], RowNumber(n)) << n;
}

TEST(SheetRowPipeTest, AFailureOnEitherSideIsThrownToTheCaller) {
  // The reader's, after the rows it gave before it.
  std::size_t taken = 0;
  try {
    PipeSheetRows(
        [](const SheetRowSink& sink) {
          for (int n = 0; n < 5000; ++n) sink(RowNumber(n), 0);
          throw UserError("reader");
        },
        [&](const std::vector<std::string>&, std::size_t) { ++taken; });
    ADD_FAILURE() << "nothing thrown";
  } catch (const UserError& error) {
    EXPECT_STREQ(error.what(), "reader");
  }
  EXPECT_EQ(taken, 5000u);

  // The sink's, which stops a reader that would never end by itself.
  std::size_t given = 0;
  try {
    PipeSheetRows(
        [&](const SheetRowSink& sink) {
          for (;;) {
            sink(RowNumber(1), 0);
            ++given;
          }
        },
        [](const std::vector<std::string>&, std::size_t) { throw UserError("sink"); });
    ADD_FAILURE() << "nothing thrown";
  } catch (const UserError& error) {
    EXPECT_STREQ(error.what(), "sink");
  }
  EXPECT_GT(given, 0u);
}

}  // namespace
}  // namespace orvanel
