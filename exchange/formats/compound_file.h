#pragma once
// A checked reader of OLE2 compound documents (the container of .xls
// workbooks) held in memory: the header, the FAT reached through the DIFAT,
// the directory and its tree, and the mini stream with its own FAT. Every
// sector id, chain and size is checked against the file before it is used,
// so a damaged file is refused instead of read past its end or walked round
// a cycle for ever.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "tables/container.h"

namespace orvanel {

// What was found wrong with a compound document.
enum class CompoundFault {
  NotCompound,    // no signature, or shorter than its header
  BadHeader,      // an unknown version, byte order or sector size
  BadSectorId,    // a chain or a table names a sector the file does not hold
  ChainCycle,     // a chain comes back to a sector it has already passed
  ChainTooShort,  // a chain ends before the stream or table it holds
  TooLarge,       // a stream or table larger than the whole file
  BadDirectory,   // a directory entry, or the tree that links the entries, is damaged
};

class DamagedCompoundFile : public std::runtime_error {
 public:
  DamagedCompoundFile(CompoundFault fault, const std::string& what)
      : std::runtime_error(what), fault_(fault) {}
  CompoundFault fault() const { return fault_; }

 private:
  CompoundFault fault_;
};

// A stream directly inside the root storage.
struct CompoundStream {
  std::u16string name;
  std::uint32_t start = 0;
  std::uint64_t size = 0;
};

class CompoundFile {
 public:
  // Reads the header, the FAT and the directory of file, which must outlive
  // this object. Throws DamagedCompoundFile.
  explicit CompoundFile(const Bytes& file);

  // The streams of the root storage, in the directory's order.
  const std::vector<CompoundStream>& RootStreams() const { return streams_; }

  // The bytes of one of RootStreams(). Throws DamagedCompoundFile.
  Bytes Read(const CompoundStream& stream) const;

 private:
  using Table = std::vector<std::uint32_t>;

  std::vector<std::uint32_t> Chain(const Table& table, std::uint32_t start, std::size_t limit,
                                   std::size_t needed) const;
  Bytes ReadRegular(std::uint32_t start, std::uint64_t size) const;
  Bytes ReadChainWhole(std::uint32_t start) const;
  Bytes ReadMini(std::uint32_t start, std::uint64_t size) const;
  void ReadFat();
  void ReadDirectory();

  const Bytes& file_;
  std::size_t sectorSize_ = 512;
  std::size_t headerSize_ = 512;
  std::size_t sectorCount_ = 0;
  std::uint64_t miniCutoff_ = 4096;
  Table fat_;
  std::uint32_t rootStart_ = 0;
  std::uint64_t rootSize_ = 0;
  std::vector<CompoundStream> streams_;
};

}  // namespace orvanel
