#pragma once
// The sink through which a save writes a table into its temporary file.

#include <cstdint>
#include <memory>
#include <string>

#include "tables/container.h"

namespace orvanel {

// Writes the blocks a writer appends into the file at path (which must
// exist; it is emptied), while the writer goes on encoding: a thread of its
// own copies each block into the file (Append itself, when no thread can
// be started), and the system is asked to start
// putting what is written on the disk, so that the flush at the end of the
// save finds little left to do. Memory stays at a few blocks, the same ones
// from block to block. A failed write is thrown as std::system_error, from
// the next call after it.
class FileSink final : public ByteSink {
 public:
  explicit FileSink(const std::string& path);
  ~FileSink() override;
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  void Append(const std::uint8_t* data, std::size_t size) override;
  void Overwrite(std::uint64_t pos, const std::uint8_t* data, std::size_t size) override;
  // Writes what is left and closes the file; throws when any write failed.
  void Close();

 private:
  class Writer;
  std::unique_ptr<Writer> writer_;
};

}  // namespace orvanel
