#include "parallel_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <new>
#include <stdexcept>

namespace orvanel {
namespace {

// Large enough that a block's own matches outweigh the ones it loses at its
// start, small enough that all cores get work on a sheet of a few MB.
constexpr std::size_t kBlockBytes = std::size_t{512} << 10;
constexpr std::size_t kWindowBytes = std::size_t{32} << 10;
// Each block in flight holds about 1.3 MB (its input, its output and the
// compressor's state); beyond four threads beside the one that makes the
// sheet, a sheet gains little time and the memory grows with the cores.
constexpr unsigned kMostThreads = 4;

struct StreamEnd {
  void operator()(z_stream* stream) const { deflateEnd(stream); }
};

}  // namespace

ParallelDeflater::ParallelDeflater(int level, Sink sink)
    : level_(level),
      sink_(std::move(sink)),
      // Two blocks beyond the threads: one being made, one waiting for a thread.
      running_(HelperThreads(kMostThreads) + 2, HelperThreads(kMostThreads)),
      crc_(static_cast<std::uint32_t>(crc32(0, nullptr, 0))) {
  pending_.reserve(kBlockBytes);
}

ParallelDeflater::~ParallelDeflater() = default;

void ParallelDeflater::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t take = std::min(kBlockBytes - pending_.size(), bytes.size());
    pending_.append(bytes.data(), take);
    bytes.remove_prefix(take);
    if (pending_.size() == kBlockBytes) Submit(false);
  }
}

void ParallelDeflater::Finish() {
  if (finished_) return;
  Submit(true);
  while (!running_.Empty()) WriteOldest();
  finished_ = true;
}

void ParallelDeflater::Submit(bool last) {
  Block block{std::make_shared<const std::string>(std::move(pending_)), previous_, last};
  pending_ = std::string();
  if (!last) pending_.reserve(kBlockBytes);
  previous_ = block.input;
  if (running_.Full()) WriteOldest();
  running_.Give([block = std::move(block), level = level_] { return Compress(block, level); });
}

void ParallelDeflater::WriteOldest() {
  Done done = running_.TakeOldest();
  crc_ = static_cast<std::uint32_t>(crc32_combine(crc_, done.crc, static_cast<z_off_t>(done.size)));
  size_ += done.size;
  compressedSize_ += done.outputSize;
  sink_(std::string_view(done.output.get(), done.outputSize));
}

ParallelDeflater::Done ParallelDeflater::Compress(const Block& block, int level) {
  z_stream stream{};
  // Raw deflate: the zip member has no zlib header.
  if (deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::bad_alloc();
  std::unique_ptr<z_stream, StreamEnd> end(&stream);
  const std::string& input = *block.input;
  if (block.previous && !block.previous->empty()) {
    const std::string& previous = *block.previous;
    const std::size_t window = std::min(previous.size(), kWindowBytes);
    deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(previous.data() + previous.size() - window),
                         static_cast<uInt>(window));
  }
  // A sync flush adds a few bytes to the bound, which is for a finished stream.
  const std::size_t room = deflateBound(&stream, static_cast<uLong>(input.size())) + 64;
  Done done{
      std::unique_ptr<char[]>(new char[room]), 0,
      static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(input.data()),
                                       static_cast<uInt>(input.size()))),
      input.size()};
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  stream.avail_in = static_cast<uInt>(input.size());
  stream.next_out = reinterpret_cast<Bytef*>(done.output.get());
  stream.avail_out = static_cast<uInt>(room);
  // A block but the last ends on a byte boundary (a sync flush), so that
  // the blocks joined are one deflate stream.
  const int result = deflate(&stream, block.last ? Z_FINISH : Z_SYNC_FLUSH);
  if (result == Z_STREAM_ERROR || stream.avail_in != 0 || (block.last && result != Z_STREAM_END))
    throw std::runtime_error("deflate failed");
  done.outputSize = room - stream.avail_out;
  return done;
}

}  // namespace orvanel
