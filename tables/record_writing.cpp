// The common writing loop: records encoded in order into blocks, or, for a
// large table, in chunks of rows on several threads at once, the chunks
// handed to the sink in row order.

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "container.h"

namespace orvanel {

void BytesSink::Append(const std::uint8_t* data, std::size_t size) {
  bytes_.insert(bytes_.end(), data, data + size);
}

void BytesSink::Overwrite(std::uint64_t pos, const std::uint8_t* data, std::size_t size) {
  std::copy(data, data + size, bytes_.begin() + static_cast<std::ptrdiff_t>(pos));
}

namespace {

// Large enough that the sink is called rarely, small enough to stay in the
// caches and to be the same memory from block to block.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

// Where the records written so far stand.
struct Written {
  int nextRow = 0;  // the row the next record starts at
  std::uint64_t records = 0;
};

// Encodes the records that start at from.nextRow and before end into out.
void EncodeRows(const RecordEncoder& encode, int end, RecordBuffer& out, Written& from) {
  while (from.nextRow < end) {
    from.nextRow = encode(from.nextRow, out) + 1;
    ++from.records;
  }
}

void WriteInOrder(int lastRow, Progress& progress, ByteSink& sink, const RecordEncoder& encode,
                  RecordBuffer& block, Written& written) {
  while (written.nextRow <= lastRow) {
    written.nextRow = encode(written.nextRow, block) + 1;
    ++written.records;
    progress.StepProgress(written.nextRow - 1);
    if (block.Size() >= kBlockBytes) {
      sink.Append(block.bytes().data(), block.Size());
      block.Clear();
    }
  }
}

// Encodes chunks of rows on worker threads. A chunk is encoded as if a
// record began at its first row; the chunks are taken in order, and one
// whose first row turns out to lie inside the record before it (a record
// of several rows across the border) is encoded again from where that
// record ends. A chunk's error counts only when the chunk is taken.
class ChunkEncoder {
 public:
  ChunkEncoder(const RecordEncoder& encode, int rows, int chunkRows, int workers)
      : encode_(encode),
        rows_(rows),
        chunkRows_(chunkRows),
        chunks_((rows + chunkRows - 1) / chunkRows),
        slots_(static_cast<std::size_t>(2 * workers)) {
    try {
      for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
    } catch (...) {
      Stop();
      throw;
    }
  }
  ~ChunkEncoder() { Stop(); }
  ChunkEncoder(const ChunkEncoder&) = delete;
  ChunkEncoder& operator=(const ChunkEncoder&) = delete;

  void WriteAll(Progress& progress, ByteSink& sink, Written& written) {
    RecordBuffer again;
    for (int chunk = 0; chunk < chunks_; ++chunk) {
      Slot& slot = SlotOf(chunk);
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return slot.ready; });
      }
      if (written.nextRow == FirstRow(chunk)) {
        if (slot.error) std::rethrow_exception(slot.error);
        sink.Append(slot.out.bytes().data(), slot.out.Size());
        written.nextRow = slot.written.nextRow;
        written.records += slot.written.records;
      } else {
        again.Clear();
        EncodeRows(encode_, EndRow(chunk), again, written);
        sink.Append(again.bytes().data(), again.Size());
      }
      progress.StepProgress(written.nextRow - 1);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        slot.ready = false;
        taken_ = chunk + 1;
      }
      changed_.notify_all();
    }
  }

 private:
  struct Slot {
    RecordBuffer out;
    Written written;
    std::exception_ptr error;
    bool ready = false;
  };

  int FirstRow(int chunk) const { return chunk * chunkRows_; }
  int EndRow(int chunk) const { return std::min(rows_, FirstRow(chunk) + chunkRows_); }
  Slot& SlotOf(int chunk) { return slots_[static_cast<std::size_t>(chunk) % slots_.size()]; }

  void Work() {
    for (;;) {
      int chunk = 0;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        // A chunk waits until the one that used its slot before is taken.
        changed_.wait(lock, [&] {
          return stopping_ || claimed_ >= chunks_ || claimed_ < taken_ + static_cast<int>(slots_.size());
        });
        if (stopping_ || claimed_ >= chunks_) return;
        chunk = claimed_++;
      }
      Slot& slot = SlotOf(chunk);
      slot.out.Clear();
      slot.written = Written{FirstRow(chunk), 0};
      slot.error = nullptr;
      try {
        EncodeRows(encode_, EndRow(chunk), slot.out, slot.written);
      } catch (...) {
        slot.error = std::current_exception();
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        slot.ready = true;
      }
      changed_.notify_all();
    }
  }

  void Stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
  }

  const RecordEncoder& encode_;
  const int rows_;
  const int chunkRows_;
  const int chunks_;
  std::vector<Slot> slots_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int claimed_ = 0;  // chunks a worker has begun
  int taken_ = 0;    // chunks handed to the sink
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// Rows per chunk for about a quarter of a megabyte of output each, from the
// texts' bytes (UTF-16 doubles a text) and a few bytes a cell.
int ChunkRows(const CellTable& grid, int rows) {
  const std::uint64_t guess =
      2 * static_cast<std::uint64_t>(grid.TextBytes()) + 32 * static_cast<std::uint64_t>(rows);
  const std::uint64_t perRow = std::max<std::uint64_t>(1, guess / static_cast<std::uint64_t>(rows));
  return static_cast<int>(std::clamp<std::uint64_t>((std::uint64_t{1} << 18) / perRow, 64, 8192));
}

// Threads beside the calling one for a table of rows; none for a small one.
int WorkersFor(int rows, int chunkRows) {
  const unsigned cores = std::thread::hardware_concurrency();
  if (cores < 2 || rows < 4 * chunkRows) return 0;
  return static_cast<int>(std::min(cores - 1, 4u));
}

}  // namespace

void WriteRecords(const CellTable& grid, Progress& progress, ByteSink& sink, const RecordEncoder& encode,
                  WriteLayout layout) {
  const int lastRow = grid.RowCount() - 2;
  RecordBuffer block;
  block.Reserve(2 * kBlockBytes);
  // The count is known at the end; it is written into its place then.
  WriteHeader(block, 0, layout.headerWidth);
  Written written;
  {
    ProgressScope scope(progress, 0, std::max(lastRow, 0));
    const int rows = lastRow + 1;
    const int chunkRows = rows > 0 ? ChunkRows(grid, rows) : 1;
    const int workers = WorkersFor(rows, chunkRows);
    if (workers > 0) {
      sink.Append(block.bytes().data(), block.Size());
      block.Clear();
      ChunkEncoder chunks(encode, rows, chunkRows, workers);
      chunks.WriteAll(progress, sink, written);
    } else {
      WriteInOrder(lastRow, progress, sink, encode, block, written);
    }
  }
  block.PutBytes(SafePackage());
  sink.Append(block.bytes().data(), block.Size());
  block.Clear();
  block.PutNumber(written.records + layout.countExtra, layout.headerWidth);
  sink.Overwrite(kDatHeaderSize, block.bytes().data(), block.Size());
}

}  // namespace orvanel
