#pragma once
// Reading a file's bytes whole, for the readers of tables and sheets.
// Failures are thrown as UserError naming the file.

#include <cstdint>
#include <string>

#include "file_identity.h"
#include "tables/container.h"

namespace orvanel {

// No table comes near this size; a larger file is refused before it is read.
constexpr std::uint64_t kMaxInputFileBytes = std::uint64_t{1} << 30;

// Reads a regular file of at most maxBytes in one read. A directory, a
// device, a FIFO or a larger file is refused before anything is read; a
// file that changes while it is read is refused after (RefuseChangedFile).
Bytes ReadWholeFile(const std::string& path, std::uint64_t maxBytes = kMaxInputFileBytes);

// The bytes of the same file for a reader that goes through them once:
// mapped where the system allows it, so that no copy is made and the pages
// read can be given back (LoadBuffer::Passed), else read whole. Refuses
// what ReadWholeFile refuses.
LoadBuffer LoadFile(const std::string& path, std::uint64_t maxBytes = kMaxInputFileBytes);
// The same, giving the identity the file had before its bytes were taken,
// for RefuseChangedFile once the reader is done.
LoadBuffer LoadFile(const std::string& path, FileIdentity& identity,
                    std::uint64_t maxBytes = kMaxInputFileBytes);
// Throws UserError when the file at path could not be read to its end
// (cut short, or bytes the disk would not give) while data, loaded
// from it, was read: what the reader made of it is not the file.
void RefuseLostBytes(const LoadBuffer& data, const std::string& path);
// The same, and when the file at path no longer has the identity it had
// before its bytes were taken: another program changed it meanwhile, and
// what was read may be part old, part new.
void RefuseChangedFile(const LoadBuffer& data, const std::string& path, const FileIdentity& before);

}  // namespace orvanel
