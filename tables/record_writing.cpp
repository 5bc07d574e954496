// The common writing loop: records encoded in order into blocks, on the
// calling thread. (Encoding chunks of rows on several threads measured no
// faster: a save is bound by the writes into the page cache, which the
// file sink's thread makes beside the encoding.)

#include <algorithm>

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
    WriteInOrder(lastRow, progress, sink, encode, block, written);
  }
  block.PutBytes(SafePackage());
  sink.Append(block.bytes().data(), block.Size());
  block.Clear();
  block.PutNumber(written.records + layout.countExtra, layout.headerWidth);
  sink.Overwrite(kDatHeaderSize, block.bytes().data(), block.Size());
}

}  // namespace orvanel
