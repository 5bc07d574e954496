#include "edit_history.h"

#include <zlib.h>

#include <algorithm>
#include <exception>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>

#include "L_view.h"
#include "tables/ordered_jobs.h"

namespace orvanel {
namespace {

// Seven bits a byte, lowest first, with the top bit set on all but the last byte: 300 becomes 0xAC
// 0x02.
void PutVarint(std::string& out, std::uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<char>(value | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}

// Moves at past the number read. Input that ends too early, or a number still going on after ten
// bytes, throws.
std::uint64_t TakeVarint(const std::string& in, std::size_t& at) {
  std::uint64_t value = 0;
  for (unsigned shift = 0; at < in.size() && shift < 64; shift += 7) {
    const auto byte = static_cast<unsigned char>(in[at++]);
    value |= std::uint64_t{byte & 0x7Fu} << shift;
    if (byte < 0x80) return value;
  }
  throw std::runtime_error("damaged history block");
}

// Rows of neighbouring cells are close: their differences, folded so that
// small negative ones stay short too.
std::uint64_t Fold(std::int64_t value) {
  // 0, -1, 1, -2 become 0, 1, 2, 3, so a small step either way fits in one byte.
  return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}
std::int64_t Unfold(std::uint64_t value) {
  return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

// How many blocks are inflated or deflated at once: one a usable core, at
// most eight.
std::size_t BlocksAtOnce() { return std::clamp<std::size_t>(UsableCores(), 1, 8); }

// Runs work(0) ... work(count - 1) side by side on jobs (count at most what
// jobs holds); rethrows the first failure once all have ended.
void RunTogether(OrderedJobs<void>& jobs, std::size_t count, const std::function<void(std::size_t)>& work) {
  for (std::size_t i = 0; i < count; ++i) jobs.Give([&work, i] { work(i); });
  std::exception_ptr failure;
  while (!jobs.Empty()) try {
      jobs.TakeOldest();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  if (failure) std::rethrow_exception(failure);
}

void ThrowOnZlibError(int status) {
  if (status == Z_MEM_ERROR) throw std::bad_alloc();
  if (status != Z_OK) throw std::runtime_error("history block: zlib error " + std::to_string(status));
}

}  // namespace

void CellEdits::Reserve(std::size_t cells, std::size_t textBytes) {
  entries_.reserve(cells);
  texts_.reserve(textBytes);
}

void CellEdits::Add(int column, int row, std::string_view text) {
  if (sealed_) throw std::logic_error("cells added to a compressed edit");
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("cell text too long");
  entries_.push_back({texts_.size(), static_cast<std::uint32_t>(text.size()), column, row});
  texts_.append(text);
  textBytes_ += text.size();
  if (cells_ == 0) {
    first_ = {column, row};
    lowestRow_ = highestRow_ = row;
  }
  lowestRow_ = std::min(lowestRow_, row);
  highestRow_ = std::max(highestRow_, row);
  ++cells_;
}

void CellEdits::SwapWith(Grid& grid, bool backwards) {
  ExpectWhole();
  if (!compressed()) {
    SwapLoose(grid, backwards);
    textBytes_ = texts_.size();
    return;
  }
  // A few blocks at a time, in the order their cells are swapped: they are
  // inflated and deflated again side by side, the swap runs in order.
  std::vector<std::size_t> order(blocks_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = backwards ? order.size() - 1 - i : i;
  const std::size_t atOnce = BlocksAtOnce();
  OrderedJobs<void> jobs(atOnce, static_cast<unsigned>(atOnce - 1));  // the calling thread runs one
  std::vector<CellEdits> parts(atOnce);
  std::size_t textBytes = 0;
  for (std::size_t first = 0; first < order.size(); first += atOnce) {
    const std::size_t count = std::min(atOnce, order.size() - first);
    RunTogether(jobs, count, [&](std::size_t i) {
      Inflate(blocks_[order[first + i]], parts[i].entries_, parts[i].texts_);
    });
    for (std::size_t i = 0; i < count; ++i) {
      parts[i].SwapLoose(grid, backwards);
      textBytes += parts[i].texts_.size();
    }
    RunTogether(jobs, count, [&](std::size_t i) {
      blocks_[order[first + i]] = Deflate(parts[i].entries_, 0, parts[i].entries_.size(), parts[i].texts_);
    });
  }
  textBytes_ = textBytes;
}

void CellEdits::SwapLoose(Grid& grid, bool backwards) {
  std::size_t bytes = 0;
  for (const Entry& entry : entries_) bytes += grid.CellRef(entry.column, entry.row).size();
  std::string swapped;
  swapped.reserve(bytes);
  // Suppose one cell went from a to b to c: the entries hold a and b, the Grid c. Backwards, the
  // second entry puts b and keeps c, then the first puts a and keeps b. Forwards then puts b and c
  // and keeps a and b again.
  auto swap = [&](Entry& entry) {
    const std::string_view grids = grid.CellRef(entry.column, entry.row);
    const Entry kept{swapped.size(), static_cast<std::uint32_t>(grids.size()), entry.column, entry.row};
    swapped.append(grids);  // before the Grid's text is replaced
    // The cell must exist, so rows have to stand as they did when the edit was recorded: the Grid
    // ignores a text for a missing cell, and it would be lost here.
    grid.SetCellText(entry.column, entry.row, std::string_view(texts_.data() + entry.offset, entry.size));
    entry = kept;
  };
  if (backwards)
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) swap(*it);
  else
    for (Entry& entry : entries_) swap(entry);
  // Only at the end, because entries not yet swapped still point into the old texts_.
  texts_.swap(swapped);
}

struct CellEdits::Packing {
  // Two blocks a thread in flight: a thread's next waits while it works.
  Packing()
      : jobs(std::size_t{2} * (HelperThreads(kMostPackingThreads) + 1), HelperThreads(kMostPackingThreads)) {}
  static constexpr unsigned kMostPackingThreads = 7;
  OrderedJobs<Block> jobs;
};

void CellEdits::PackingEnd::operator()(Packing* packing) const { delete packing; }

void CellEdits::PackFullBlocks(std::size_t cellsPerBlock) {
  cellsPerBlock = std::max<std::size_t>(cellsPerBlock, 1);
  if (entries_.size() < cellsPerBlock && texts_.size() < kTextPerBlock) return;
  // The first block as Compress cuts it.
  std::size_t end = 0;
  std::size_t text = 0;
  while (end < entries_.size() && end < cellsPerBlock && text < kTextPerBlock) text += entries_[end++].size;
  struct Part {
    std::vector<Entry> entries;
    std::string texts;
  };
  auto part = std::make_shared<Part>();
  if (end == entries_.size()) {
    part->entries.swap(entries_);
    part->texts.swap(texts_);
  } else {
    // Cells were added past the block: they stay, their texts moved down.
    part->entries.assign(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(end));
    const std::uint64_t cut = entries_[end].offset;
    part->texts.assign(texts_, 0, cut);
    entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(end));
    for (Entry& entry : entries_) entry.offset -= cut;
    texts_.erase(0, cut);
  }
  if (!packing_) packing_.reset(new Packing);
  if (packing_->jobs.Full()) blocks_.push_back(packing_->jobs.TakeOldest());
  packing_->jobs.Give([part] { return Deflate(part->entries, 0, part->entries.size(), part->texts); });
}

void CellEdits::FinishPacking() {
  if (!packing_) return;
  while (!packing_->jobs.Empty()) blocks_.push_back(packing_->jobs.TakeOldest());
  packing_.reset();
}

void CellEdits::ExpectWhole() const {
  if (packing_ || (!blocks_.empty() && !entries_.empty()))
    throw std::logic_error("an edit packed in part is used before Compress");
}

void CellEdits::Compress(std::size_t cellsPerBlock) {
  FinishPacking();
  sealed_ = sealed_ || !blocks_.empty();
  if (entries_.empty()) return;
  sealed_ = true;
  cellsPerBlock = std::max<std::size_t>(cellsPerBlock, 1);
  std::vector<std::size_t> bounds{0};  // block i holds the cells [bounds[i], bounds[i + 1])
  while (bounds.back() < entries_.size()) {
    std::size_t end = bounds.back();
    std::size_t text = 0;
    while (end < entries_.size() && end - bounds.back() < cellsPerBlock && text < kTextPerBlock)
      text += entries_[end++].size;
    bounds.push_back(end);
  }
  std::vector<Block> blocks(bounds.size() - 1);
  const std::size_t atOnce = BlocksAtOnce();
  OrderedJobs<void> jobs(atOnce, static_cast<unsigned>(atOnce - 1));  // the calling thread runs one
  for (std::size_t first = 0; first < blocks.size(); first += atOnce)
    RunTogether(jobs, std::min(atOnce, blocks.size() - first), [&](std::size_t i) {
      blocks[first + i] = Deflate(entries_, bounds[first + i], bounds[first + i + 1], texts_);
    });
  blocks_.insert(blocks_.end(), std::make_move_iterator(blocks.begin()),
                 std::make_move_iterator(blocks.end()));
  std::vector<Entry>().swap(entries_);
  std::string().swap(texts_);
}

CellEdits::Block CellEdits::Deflate(const std::vector<Entry>& entries, std::size_t begin, std::size_t end,
                                    const std::string& texts) {
  std::string raw;
  std::size_t text = 0;
  for (std::size_t i = begin; i < end; ++i) text += entries[i].size;
  raw.reserve((end - begin) * 4 + text);
  std::int64_t row = 0;
  for (std::size_t i = begin; i < end; ++i) {
    const Entry& entry = entries[i];
    PutVarint(raw, static_cast<std::uint32_t>(entry.column));
    // Rows 7, 7, 8 are written as the differences 7, 0, 1. Every block starts again from row 0, so
    // it can be inflated without the others.
    PutVarint(raw, Fold(std::int64_t{entry.row} - row));
    PutVarint(raw, entry.size);
    row = entry.row;
  }
  // Texts go in the order of the entries, not of the buffer, which runs the other way after a
  // backwards swap. Inflate relies on this when it adds up sizes to get the offsets.
  for (std::size_t i = begin; i < end; ++i) raw.append(texts, entries[i].offset, entries[i].size);
  // uLong has 32 bits on some platforms; half its range leaves room for what compressBound adds.
  if (raw.size() > std::numeric_limits<uLong>::max() / 2) throw std::length_error("history block too large");
  Block block;
  block.cells = end - begin;
  block.rawBytes = raw.size();
  uLongf deflatedSize = compressBound(static_cast<uLong>(raw.size()));
  block.deflated.resize(deflatedSize);
  ThrowOnZlibError(compress2(reinterpret_cast<Bytef*>(block.deflated.data()), &deflatedSize,
                             reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                             Z_BEST_SPEED));
  block.deflated.resize(deflatedSize);
  block.deflated.shrink_to_fit();
  return block;
}

void CellEdits::Inflate(const Block& block, std::vector<Entry>& entries, std::string& texts) {
  std::string raw(block.rawBytes, '\0');
  uLongf rawSize = static_cast<uLongf>(raw.size());
  ThrowOnZlibError(uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawSize,
                              reinterpret_cast<const Bytef*>(block.deflated.data()),
                              static_cast<uLong>(block.deflated.size())));
  if (rawSize != raw.size()) throw std::runtime_error("damaged history block");
  entries.clear();
  entries.reserve(block.cells);
  std::size_t at = 0;
  std::int64_t row = 0;
  std::uint64_t offset = 0;
  for (std::size_t i = 0; i < block.cells; ++i) {
    const auto column = static_cast<int>(TakeVarint(raw, at));
    row += Unfold(TakeVarint(raw, at));
    const auto size = static_cast<std::uint32_t>(TakeVarint(raw, at));
    entries.push_back({offset, size, column, static_cast<int>(row)});
    offset += size;
  }
  // What follows the places must be exactly the texts, or the offsets would point outside them.
  if (raw.size() - at != offset) throw std::runtime_error("damaged history block");
  raw.erase(0, at);
  texts.swap(raw);
}

void CellEdits::ForEach(const std::function<bool(int column, int row)>& visit) const {
  ExpectWhole();
  if (!compressed()) {
    for (const Entry& entry : entries_)
      if (!visit(entry.column, entry.row)) return;
    return;
  }
  std::vector<Entry> entries;
  std::string texts;
  for (const Block& block : blocks_) {
    Inflate(block, entries, texts);
    for (const Entry& entry : entries)
      if (!visit(entry.column, entry.row)) return;
  }
}

void EditHistory::Push(GridEdit edit) {
  edits_.resize(done_);
  // Saved after 5 edits and undone to 3, a new edit drops the saved state for good. Saved at 3, it
  // can still be reached by undoing.
  if (clean_ && *clean_ > done_) clean_.reset();  // the saved state can no longer be reached
  edits_.push_back(std::move(edit));
  ++done_;
}

GridEdit* EditHistory::TakeUndo() {
  if (done_ == 0) return nullptr;
  // With 3 edits done this returns edits_[2] and leaves 2 done; TakeRedo then returns the same
  // edit and goes back to 3.
  return &edits_[--done_];
}

GridEdit* EditHistory::TakeRedo() {
  if (done_ == edits_.size()) return nullptr;
  return &edits_[done_++];
}

void EditHistory::Clear() {
  edits_.clear();
  done_ = 0;
  // An empty history counts as saved, so this suits a table just opened.
  clean_ = 0;
}

}  // namespace orvanel
