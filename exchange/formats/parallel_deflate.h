#pragma once
// Raw deflate (RFC 1951) of a stream, in blocks compressed on several
// threads at once (OrderedJobs) and written out in order. Each block starts from the
// last 32 KiB of the one before as its dictionary, so the result is nearly
// as small as one deflate of the whole; at most a few blocks are held at a
// time, so memory stays flat however long the stream.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "tables/ordered_jobs.h"

namespace orvanel {

class ParallelDeflater {
 public:
  // Compressed bytes go to sink in order, from the thread that calls Write
  // and Finish; an exception of sink passes through them.
  using Sink = std::function<void(std::string_view compressed)>;

  ParallelDeflater(int level, Sink sink);
  ~ParallelDeflater();
  ParallelDeflater(const ParallelDeflater&) = delete;
  ParallelDeflater& operator=(const ParallelDeflater&) = delete;

  void Write(std::string_view bytes);
  // Compresses what is left and ends the deflate stream.
  void Finish();

  std::uint32_t Crc() const { return crc_; }
  std::uint64_t Size() const { return size_; }
  std::uint64_t CompressedSize() const { return compressedSize_; }

 private:
  struct Block {
    std::shared_ptr<const std::string> input;
    std::shared_ptr<const std::string> previous;  // its tail is the dictionary
    bool last = false;
  };
  struct Done {
    // Room for the worst case, of which only the pages written to take memory.
    std::unique_ptr<char[]> output;
    std::size_t outputSize;
    std::uint32_t crc;
    std::size_t size;
  };
  static Done Compress(const Block& block, int level);

  void Submit(bool last);
  void WriteOldest();

  int level_;
  Sink sink_;
  std::string pending_;
  std::shared_ptr<const std::string> previous_;
  OrderedJobs<Done> running_;
  std::uint32_t crc_;
  std::uint64_t size_ = 0;
  std::uint64_t compressedSize_ = 0;
  bool finished_ = false;
};

}  // namespace orvanel
