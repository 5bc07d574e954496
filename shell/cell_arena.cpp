#include "cell_arena.h"

#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "tables/memory_hint.h"
#include "tables/thread_start.h"

namespace orvanel {
namespace {

// A reference has 32 - 21 = 11 bits for the page, so there can be 2048 pages, or 4 GiB of short
// texts.
constexpr std::size_t kMaxPages = std::size_t{1} << (32 - CellArena::kPageBits);

}  // namespace

void CellArena::FreePage::operator()(char* page) const {
  ::operator delete[](page, std::align_val_t{kPageSize});
}

CellArena::Page CellArena::NewPage() {
  return Page(static_cast<char*>(::operator new[](kPageSize, std::align_val_t{kPageSize})));
}

CellArena::NextPage& CellArena::NextPage::operator=(NextPage&& other) noexcept {
  Wait();
  page = std::move(other.page);
  preparing = std::move(other.preparing);
  return *this;
}

void CellArena::NextPage::Wait() noexcept { preparing.Join(); }

CellArena::Page CellArena::TakeNewPage() {
  if (pages_.empty()) return NewPage();
  // A table that needs a second page is a large one: its pages fill fast,
  // each as one huge page, and the next is made ready while this one fills.
  const bool prepared = next_.page != nullptr;
  Page page = prepared ? std::move(next_.page) : NewPage();
  if (!prepared) PreferHugePages(page.get(), kPageSize);
  next_.Wait();
  try {
    Page following = NewPage();
    PreferHugePages(following.get(), kPageSize);
    char* memory = following.get();
    // With no thread to be had, the page's memory comes at its first writes.
    next_.preparing = StartThread([memory] { PrepareForWriting(memory, kPageSize); });
    next_.page = std::move(following);
  } catch (const std::bad_alloc&) {
    // No memory to spare: the next page comes when it is needed.
  }
  return page;
}

CellArena::Ref CellArena::Store(std::string_view text) {
  if (text.empty()) return {};
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("cell text too long");
  const auto size = static_cast<std::uint32_t>(text.size());
  if (text.size() > kLongText) {
    std::string copy(text);  // before longTexts_ may move
    std::uint32_t slot;
    if (!freeLongTexts_.empty()) {
      slot = freeLongTexts_.back();
      longTexts_[slot] = std::move(copy);
      freeLongTexts_.pop_back();
    } else {
      if (longTexts_.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("too many cells");
      slot = static_cast<std::uint32_t>(longTexts_.size());
      longTexts_.push_back(std::move(copy));
    }
    live_ += size;
    return {slot, size};
  }
  if (pages_.empty() || kPageSize - used_ < text.size()) {
    if (pages_.size() == kMaxPages) throw std::length_error("table too large");
    // A new page never moves the old ones, so text may still point into them.
    pages_.push_back(TakeNewPage());
    // A text is never split between pages, so the rest of the full page is lost: with 100 bytes
    // left, a text of 300 adds 100 to the garbage.
    if (pages_.size() > 1) garbage_ += kPageSize - used_;
    used_ = 0;
  }
  const std::size_t page = pages_.size() - 1;
  std::memcpy(pages_[page].get() + used_, text.data(), text.size());
  // Position 100 in page 3 gives 3 * 2097152 + 100 = 6291556.
  const Ref ref{static_cast<std::uint32_t>(page << kPageBits | used_), size};
  used_ += text.size();
  live_ += size;
  return ref;
}

CellArena::Ref CellArena::Replace(Ref ref, std::string_view text) {
  if (ref.size != 0 && ref.size <= kLongText && !text.empty() && text.size() <= ref.size) {
    char* place = pages_[ref.offset >> kPageBits].get() + (ref.offset & (kPageSize - 1));
    // text may overlap the bytes it replaces, which memcpy does not allow.
    std::memmove(place, text.data(), text.size());
    const auto size = static_cast<std::uint32_t>(text.size());
    garbage_ += ref.size - size;
    live_ -= ref.size - size;
    return {ref.offset, size};
  }
  if (ref.size > kLongText && text.size() > kLongText) {
    longTexts_[ref.offset].assign(text.data(), text.size());  // assign copes with overlap
    live_ = live_ - ref.size + text.size();
    return {ref.offset, static_cast<std::uint32_t>(text.size())};
  }
  // Stored before ref is released, because text may be a view of ref's own bytes. If Store throws,
  // ref is still good.
  const Ref stored = Store(text);
  Release(ref);
  return stored;
}

void CellArena::Release(Ref ref) {
  if (ref.size == 0) return;
  live_ -= ref.size;
  if (ref.size > kLongText) {
    std::string().swap(longTexts_[ref.offset]);
    freeLongTexts_.push_back(ref.offset);
  } else {
    garbage_ += ref.size;
  }
}

}  // namespace orvanel
