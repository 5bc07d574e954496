#pragma once
// Reading a file's bytes whole, for the readers of tables and sheets.
// Failures are thrown as UserError naming the file.

#include <cstdint>
#include <string>

#include "tables/container.h"

namespace orvanel {

// No table comes near this size; a larger file is refused before it is read.
constexpr std::uint64_t kMaxInputFileBytes = std::uint64_t{1} << 30;

// Reads a regular file of at most maxBytes in one read. A directory, a
// device, a FIFO or a larger file is refused before anything is read.
Bytes ReadWholeFile(const std::string& path, std::uint64_t maxBytes = kMaxInputFileBytes);

// The bytes of the same file for a reader that goes through them once:
// mapped where the system allows it, so that no copy is made and the pages
// read can be given back (LoadBuffer::Passed), else read whole. Refuses
// what ReadWholeFile refuses.
LoadBuffer LoadFile(const std::string& path, std::uint64_t maxBytes = kMaxInputFileBytes);
// Throws UserError when the file at path could not be read to its end
// (cut short, or bytes the disk would not give) while data, loaded
// from it, was read: what the reader made of it is not the file.
void RefuseLostBytes(const LoadBuffer& data, const std::string& path);

}  // namespace orvanel
