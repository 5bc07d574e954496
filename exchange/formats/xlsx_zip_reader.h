#pragma once
// The zip archive of an .xlsx or .ods package, read from memory: its members
// inflated piece by piece, each within a limit, never whole.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tables/container.h"

namespace orvanel {

class ZipReader {
 public:
  // Borrows bytes, which must outlive the reader. Throws UserError when they
  // are not a zip archive (naming the format, ".xlsx"), or when two members
  // have one name in any letter case, so that which one is meant is unclear.
  ZipReader(const Bytes& bytes, std::uint64_t inflateLimit, const std::string& format = ".xlsx");
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  // Hands the member's bytes to sink(data, size, done) as they are
  // inflated, then once with done set; false when there is no such member.
  // Throws UserError for a member that is damaged or inflates past the limit.
  using Sink = std::function<void(const char* data, std::size_t size, bool done)>;
  bool Inflate(const std::string& name, const Sink& sink);

  // The names of every member, in the archive's order.
  std::vector<std::string> Names();

  [[noreturn]] static void Fail(const std::string& part);

 private:
  void RefuseDuplicateNames();
  [[noreturn]] void TooLarge(const std::string& part) const;

  struct Archive;
  std::unique_ptr<Archive> archive_;
  std::uint64_t limit_;
};

// Whether a member's name ends with end (".xml", "/sharedStrings").
bool NameEndsWith(const std::string& name, const std::string& end);

}  // namespace orvanel
