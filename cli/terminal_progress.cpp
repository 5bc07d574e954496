#include "terminal_progress.h"

#include <algorithm>

namespace orvanel {

void TerminalProgress::BeginProgress(int low, int high) {
  low_ = low;
  high_ = high;
  lastShown_ = {};
}

void TerminalProgress::StepProgress(int position) {
  // A few updates a second are enough; more would only slow the work.
  const auto now = std::chrono::steady_clock::now();
  if (now - lastShown_ < std::chrono::milliseconds(100)) return;
  lastShown_ = now;
  const int span = std::max(high_ - low_, 1);
  const long long percent = std::clamp((position - low_) * 100LL / span, 0LL, 100LL);
  out_ << "\r" << percent << "%" << std::flush;
}

void TerminalProgress::EndProgress() {
  if (lastShown_ != std::chrono::steady_clock::time_point{}) out_ << "\r     \r" << std::flush;
}

}  // namespace orvanel
