/*
 * Checks the exact characters TerminalProgress writes to a stream: a carriage return and a
 * percentage for a step, and blanks over it at the end.
 */
#include "cli/terminal_progress.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace orvanel {
namespace {

TEST(TerminalProgressTest, TheFirstStepOfARangeShowsItsPercentageWithinZeroToAHundred) {
  // The share of the span counts, not the position: 250 in 100..300 is 150 of 200, so 75%.
  // Positions outside the range are held to 0 or 100.
  struct Case {
    int low, high, position;
    const char* shown;
  } cases[] = {
      {0, 200, 50, "\r25%"}, {100, 300, 250, "\r75%"}, {0, 10, 10, "\r100%"},
      {0, 10, 25, "\r100%"}, {5, 10, 0, "\r0%"},       {7, 7, 7, "\r0%"},  // no span: no division by zero
      {0, 3, 2, "\r66%"},                                                  // cut, not rounded
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    TerminalProgress progress(out);
    progress.BeginProgress(c.low, c.high);
    progress.StepProgress(c.position);
    EXPECT_EQ(out.str(), c.shown) << c.low << ".." << c.high << " at " << c.position;
  }
}

TEST(TerminalProgressTest, TheEndClearsTheLineOnlyWhenSomethingWasShown) {
  std::ostringstream quiet;
  TerminalProgress unseen(quiet);
  unseen.BeginProgress(0, 10);
  unseen.SetProgressText("Работаю....");  // texts are not shown on a terminal
  unseen.EndProgress();
  EXPECT_EQ(quiet.str(), "");

  std::ostringstream out;
  TerminalProgress progress(out);
  progress.BeginProgress(0, 4);
  progress.StepProgress(1);
  progress.EndProgress();
  // Five blanks cover even "100%", and the second return leaves the cursor at the line's start.
  EXPECT_EQ(out.str(), "\r25%\r     \r");
}

}  // namespace
}  // namespace orvanel
