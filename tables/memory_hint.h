#pragma once
// A hint for large buffers that are filled soon after they are made.

#include <cstddef>

namespace orvanel {

// The size of a huge page where the system has them (2 MiB).
constexpr std::size_t kHugePageSize = std::size_t{1} << 21;

// Asks the system to back the whole huge pages inside [data, data + size)
// with huge pages, so that filling them takes one page fault per 2 MiB
// instead of one per 4 KiB. Changes nothing that can be seen; where the
// system has no such hint, or refuses it, nothing happens.
void PreferHugePages(void* data, std::size_t size);

// Has the system give [data, data + size) its memory now, as the first
// writes would, without changing a byte: for memory about to be filled,
// asked for on another thread while this one works. Nothing happens where
// the system cannot.
void PrepareForWriting(void* data, std::size_t size);

// Gives the memory of many small blocks freed a moment ago back to the
// system, where the allocator keeps it otherwise (glibc's malloc keeps what
// lies below blocks still in use). Costs a few milliseconds; for after a
// large edit.
void ReturnFreedMemory();

}  // namespace orvanel
