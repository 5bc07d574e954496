#include "preloaded_table.h"

#include <chrono>
#include <system_error>
#include <utility>

#include "file_names.h"
#include "table_io.h"

namespace orvanel {

void PreloadedTable::Steps::BeginProgress(int low, int high) {
  low_ = low;
  high_ = high;
  position_ = low;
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
  try {
    load_ = std::async(std::launch::async, [this, kind] {
      auto loaded = std::make_unique<LoadedTable>();
      loaded->kind = kind;
      loaded->identity = IdentityOf(path_);
      loaded->stats = LoadTable(path_, *kind, loaded->grid, steps_);
      return loaded;
    });
  } catch (const std::system_error&) {
    // No thread to be had: the editor opens the path itself.
  }
}

PreloadedTable::~PreloadedTable() {
  if (load_.valid()) load_.wait();
}

std::unique_ptr<LoadedTable> PreloadedTable::Take(Progress& progress) {
  if (!load_.valid()) return nullptr;
  constexpr std::chrono::milliseconds kStepEvery{40};
  if (load_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    ProgressScope scope(progress);
    while (load_.wait_for(kStepEvery) != std::future_status::ready) steps_.ShowOn(progress);
  }
  try {
    return load_.get();
  } catch (...) {
    return nullptr;  // the open that follows meets the failure again and reports it
  }
}

}  // namespace orvanel
