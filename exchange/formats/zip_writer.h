#pragma once
// Writing a zip archive as a stream: members are added one after another,
// each deflated while its bytes come (in blocks on all cores, see
// ParallelDeflater), so that memory stays flat however large a member is.
// The archive is written front to back, each deflated member's CRC and
// sizes in a descriptor after its data, so the output need not be seekable. Every
// write is checked where it is made; a failure throws std::system_error and
// leaves the archive unfinished.

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "parallel_deflate.h"

namespace orvanel {

class ZipWriter {
 public:
  // Writes to out, which stays the caller's; level is zlib's, 1 to 9.
  explicit ZipWriter(std::ostream& out, int level = 6);
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // Starts a member; the one before is finished first.
  void Begin(const std::string& name);
  // Adds a whole member stored as it is, not deflated, its CRC and size in
  // its header (a package's "mimetype", which readers find at a fixed
  // offset); the one before is finished first.
  void AddStored(const std::string& name, std::string_view bytes);
  // Adds bytes to the member begun last.
  void Write(std::string_view bytes) { deflater_->Write(bytes); }
  // Finishes the last member and writes the central directory.
  void Finish();

 private:
  struct Member {
    std::string name;
    std::uint64_t headerOffset = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;
    bool stored = false;
  };

  std::string LocalHeader(const Member& member) const;

  void EndMember();
  void Put(std::string_view bytes);

  std::ostream& out_;
  int level_;
  std::uint64_t offset_ = 0;
  std::vector<Member> members_;
  std::unique_ptr<ParallelDeflater> deflater_;
};

}  // namespace orvanel
