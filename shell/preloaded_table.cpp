#include "preloaded_table.h"

#include <chrono>
#include <exception>
#include <utility>

#include "file_names.h"
#include "table_io.h"

namespace orvanel {

void PreloadedTable::Steps::BeginProgress(int low, int high) {
  low_ = low;
  high_ = high;
  position_ = low;
  // Raised last, so a reader that sees the new count also sees its bounds.
  ++ranges_;
}

void PreloadedTable::Steps::ShowOn(Progress& progress) {
  const int ranges = ranges_;
  if (ranges != shownRanges_) {
    shownRanges_ = ranges;
    progress.BeginProgress(low_, high_);
  }
  progress.StepProgress(position_);
}

PreloadedTable::PreloadedTable(std::string path) : path_(std::move(path)) {
  const FileKind* kind = FindFileKind(BaseName(path_));
  if (!kind || !kind->read) return;
  std::future<std::unique_ptr<LoadedTable>> load = loaded_.get_future();
  thread_ = StartThread([this, kind] {
    try {
      auto loaded = std::make_unique<LoadedTable>();
      loaded->kind = kind;
      FileIdentity identity;
      loaded->stats = LoadTable(path_, *kind, loaded->grid, steps_, &identity);
      loaded->identity = identity;
      loaded_.set_value(std::move(loaded));
    } catch (...) {
      loaded_.set_exception(std::current_exception());
    }
  });
  // With no thread to be had, the editor opens the path itself.
  if (thread_.Started()) load_ = std::move(load);
}

PreloadedTable::~PreloadedTable() = default;

std::unique_ptr<LoadedTable> PreloadedTable::Take(Progress& progress) {
  if (!load_.valid()) return nullptr;
  constexpr std::chrono::milliseconds kStepEvery{40};
  if (load_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    ProgressScope scope(progress);
    while (load_.wait_for(kStepEvery) != std::future_status::ready) steps_.ShowOn(progress);
  }
  try {
    // Empties the future, so a second Take returns null.
    return load_.get();
  } catch (...) {
    return nullptr;  // the open that follows meets the failure again and reports it
  }
}

}  // namespace orvanel
