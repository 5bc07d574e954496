#pragma once
// Progress of long work as a percentage on a terminal line.

#include <chrono>
#include <ostream>

#include "tables/cell_table.h"

namespace orvanel {

class TerminalProgress final : public Progress {
 public:
  explicit TerminalProgress(std::ostream& out) : out_(out) {}
  void BeginProgress(int low, int high) override;
  void StepProgress(int position) override;
  void SetProgressText(const std::string&) override {}
  void EndProgress() override;

 private:
  std::ostream& out_;
  int low_ = 0;
  int high_ = 0;
  std::chrono::steady_clock::time_point lastShown_{};
};

}  // namespace orvanel
