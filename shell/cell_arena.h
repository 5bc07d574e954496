#pragma once
// Storage for the texts of a table's cells. Texts are copied back to back into
// pages of 2 MiB, so that loading a table of a million cells makes a few dozen
// allocations instead of a million, and freeing it as few. Every page but
// the first is one huge page of the system where it has them. A text longer than
// kLongText gets a string of its own, so that no page is left mostly empty. A
// cell is a pair of 32-bit numbers: where its bytes are and how many.
//
// A replaced or released text leaves its bytes behind as garbage; the owner,
// which knows every live cell, copies the live texts into a fresh arena once
// NeedsCompaction() says the garbage outweighs them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tables/thread_start.h"

namespace orvanel {

class CellArena {
 public:
  struct Ref {
    std::uint32_t offset = 0;  // page << kPageBits | position, or the index of a long text
    std::uint32_t size = 0;    // 0: the empty text
  };

  static constexpr unsigned kPageBits = 21;
  static constexpr std::size_t kPageSize = std::size_t{1} << kPageBits;
  static constexpr std::size_t kLongText = 4096;

  CellArena() = default;
  CellArena(CellArena&&) noexcept = default;
  CellArena& operator=(CellArena&&) noexcept = default;
  CellArena(const CellArena&) = delete;
  CellArena& operator=(const CellArena&) = delete;

  std::string_view View(Ref ref) const {
    if (ref.size == 0) return {};
    if (ref.size > kLongText) return longTexts_[ref.offset];
    return {pages_[ref.offset >> kPageBits].get() + (ref.offset & (kPageSize - 1)), ref.size};
  }

  // Copies text in; text may be a view of this arena's own bytes.
  Ref Store(std::string_view text);
  // Puts text in the place of ref and returns the new reference: in ref's own
  // bytes when it fits there, else as Store does, releasing ref.
  Ref Replace(Ref ref, std::string_view text);
  // Marks ref's bytes unused.
  void Release(Ref ref);

  // The bytes of all live texts.
  std::size_t LiveBytes() const { return live_; }
  bool NeedsCompaction() const { return garbage_ > live_ && garbage_ >= kPageSize; }
  void Clear() { *this = CellArena(); }

 private:
  // Pages are aligned to their size, so that each can be one huge page.
  struct FreePage {
    void operator()(char* page) const;
  };
  using Page = std::unique_ptr<char[], FreePage>;
  static Page NewPage();
  // The page after the last one, given its memory on another thread while
  // the last one fills: a large table fills page after page.
  struct NextPage {
    NextPage() = default;
    NextPage(NextPage&&) noexcept = default;
    NextPage& operator=(NextPage&& other) noexcept;
    ~NextPage() { Wait(); }
    void Wait() noexcept;

    Page page;
    Thread preparing;  // after page: destroyed, and so joined, first
  };
  Page TakeNewPage();

  std::vector<Page> pages_;
  NextPage next_;
  std::size_t used_ = 0;  // bytes used in the last page
  std::vector<std::string> longTexts_;
  std::vector<std::uint32_t> freeLongTexts_;
  std::size_t live_ = 0;
  std::size_t garbage_ = 0;
};

}  // namespace orvanel
