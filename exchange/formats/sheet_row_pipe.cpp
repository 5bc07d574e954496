#include "sheet_row_pipe.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tables/thread_start.h"

namespace orvanel {
namespace {

// Rows end to end: their cells' texts in one buffer.
struct RowBatch {
  std::string text;
  std::vector<std::size_t> cellEnds;  // in text, cell by cell
  std::vector<std::size_t> rowEnds;   // in cellEnds, row by row

  void Add(const std::vector<std::string>& cells) {
    for (const auto& cell : cells) {
      text += cell;
      cellEnds.push_back(text.size());
    }
    rowEnds.push_back(cellEnds.size());
  }
  bool Full() const { return text.size() >= (std::size_t{1} << 18) || rowEnds.size() >= 4096; }
};

// Thrown on the reading thread once the sink has failed.
struct Stopped {};

class Pipe {
 public:
  // On the reading thread: queues the batch, waiting while enough are.
  void Push(RowBatch&& batch) {
    std::unique_lock<std::mutex> lock(mutex_);
    taken_.wait(lock, [&] { return stopped_ || queue_.size() < kQueued; });
    if (stopped_) throw Stopped();
    queue_.push_back(std::move(batch));
    given_.notify_one();
  }
  void Finish(std::exception_ptr failure) {
    const std::lock_guard<std::mutex> lock(mutex_);
    failure_ = std::move(failure);
    finished_ = true;
    given_.notify_one();
  }

  // On the calling thread: the next batch, false once none is left.
  bool Pop(RowBatch& batch) {
    std::unique_lock<std::mutex> lock(mutex_);
    given_.wait(lock, [&] { return finished_ || !queue_.empty(); });
    if (queue_.empty()) return false;
    batch = std::move(queue_.front());
    queue_.pop_front();
    taken_.notify_one();
    return true;
  }
  void Stop() {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    taken_.notify_one();
  }
  std::exception_ptr Failure() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return failure_;
  }

 private:
  static constexpr std::size_t kQueued = 4;
  std::mutex mutex_;
  std::condition_variable given_, taken_;
  std::deque<RowBatch> queue_;
  std::exception_ptr failure_;
  bool finished_ = false, stopped_ = false;
};

// On the reading thread: produce's rows into the pipe, then the end or
// produce's failure after the rows it gave before it.
void ReadInto(Pipe& pipe, const std::function<void(const SheetRowSink&)>& produce) {
  std::exception_ptr failure;
  RowBatch batch;
  try {
    produce([&](const std::vector<std::string>& cells, std::size_t) {
      batch.Add(cells);
      if (!batch.Full()) return;
      pipe.Push(std::move(batch));
      batch = RowBatch();
    });
  } catch (const Stopped&) {
    pipe.Finish(nullptr);
    return;
  } catch (...) {
    failure = std::current_exception();
  }
  try {
    if (!batch.rowEnds.empty()) pipe.Push(std::move(batch));
  } catch (...) {
    // Stopped, or no memory left for the queue: the first failure stands.
    if (!failure) failure = std::current_exception();
  }
  pipe.Finish(failure);
}

// On the calling thread: the batch's rows to row, cells reusing their storage.
void HandOn(const RowBatch& batch, std::vector<std::string>& cells, const SheetRowSink& row) {
  std::size_t cell = 0;
  for (const std::size_t rowEnd : batch.rowEnds) {
    cells.resize(rowEnd - cell);
    for (auto& text : cells) {
      const std::size_t begin = cell == 0 ? 0 : batch.cellEnds[cell - 1];
      text.assign(batch.text, begin, batch.cellEnds[cell] - begin);
      ++cell;
    }
    row(cells, 0);
  }
}

}  // namespace

void PipeSheetRows(const std::function<void(const SheetRowSink&)>& produce, const SheetRowSink& row) {
  Pipe pipe;
  Thread reader = StartThread([&] { ReadInto(pipe, produce); });
  if (!reader.Started()) {
    // No thread to be had: the rows go straight from the reader to row.
    produce(row);
    return;
  }
  try {
    RowBatch batch;
    std::vector<std::string> cells;
    while (pipe.Pop(batch)) HandOn(batch, cells, row);
  } catch (...) {
    pipe.Stop();
    reader.Join();
    throw;
  }
  reader.Join();
  if (const std::exception_ptr failure = pipe.Failure()) std::rethrow_exception(failure);
}

}  // namespace orvanel
