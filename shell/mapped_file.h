#pragma once
// A file's bytes mapped into memory for one load. The pages come straight
// from the system's cache of the file: nothing is copied, no fresh memory is
// filled, and the pages a reader has gone past can be given back.

#include <cstdint>
#include <memory>
#include <string>

#include "tables/container.h"

namespace orvanel {

// The regular file at path mapped for reading, or nullptr where it cannot
// be (no such platform, no such file, not a regular file, empty, larger
// than maxBytes, or the system refuses): the caller then reads it instead.
// Should the file be cut short while it is mapped, the bytes lost read as
// zeros and LostBytes() says so, where a plain mapping would kill the
// program.
std::unique_ptr<const LoadBuffer::Storage> MapFileForReading(const std::string& path, std::uint64_t maxBytes);

}  // namespace orvanel
