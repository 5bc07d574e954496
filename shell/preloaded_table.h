#pragma once
// A table named at the start, loaded on a thread of its own while the
// window that will show it is being built: the first paint then waits only
// for the longer of the two, not for both.

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "L_view.h"
#include "file_identity.h"
#include "tables/file_kind.h"
#include "tables/thread_start.h"

namespace orvanel {

struct LoadedTable {
  const FileKind* kind = nullptr;
  Grid grid;
  ReadStats stats;
  std::optional<FileIdentity> identity;  // the file's before it was read
};

class PreloadedTable {
 public:
  // Starts loading path when its name gives the table's kind; a name that
  // does not is left to the editor, which asks for the kind.
  explicit PreloadedTable(std::string path);
  ~PreloadedTable();  // waits for the load
  PreloadedTable(const PreloadedTable&) = delete;
  PreloadedTable& operator=(const PreloadedTable&) = delete;

  const std::string& Path() const { return path_; }
  // The loaded table, once the load is done (progress shows its steps
  // meanwhile); null when nothing was loaded or the load failed: opening the
  // path again then says why.
  std::unique_ptr<LoadedTable> Take(Progress& progress);

 private:
  // What the loading thread reports, read by the waiting one.
  class Steps final : public Progress {
   public:
    void BeginProgress(int low, int high) override;
    void StepProgress(int position) override { position_ = position; }
    void SetProgressText(const std::string&) override {}
    void EndProgress() override {}
    // Shows on progress what has been reported since the last call.
    void ShowOn(Progress& progress);

   private:
    std::atomic<int> low_{0}, high_{0}, position_{0};
    std::atomic<int> ranges_{0};  // how many ranges were begun
    int shownRanges_ = 0;
  };

  std::string path_;
  Steps steps_;
  std::promise<std::unique_ptr<LoadedTable>> loaded_;  // set by the loading thread
  std::future<std::unique_ptr<LoadedTable>> load_;     // valid once that thread runs
  Thread thread_;                                      // last: joined before the rest goes
};

}  // namespace orvanel
