/*
 * Opens an OLE2 compound document and gives out the bytes of its streams. The constructor checks
 * the header, loads the sector table (FAT), then reads the directory; the order matters, because
 * the directory is itself a chain followed through the FAT. Later reads choose regular sectors or
 * 64-byte mini sectors by the stream's size and follow the chain in the matching table. Ids and
 * sizes from the file are compared with what it holds before they serve as offsets, and a mismatch
 * throws DamagedCompoundFile.
 */
#include "compound_file.h"

#include <algorithm>
#include <limits>

namespace orvanel {
namespace {

constexpr std::uint8_t kSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::size_t kHeaderBytes = 512;
constexpr std::size_t kHeaderFatIds = 109;  // FAT sector ids held in the header itself
constexpr std::size_t kEntryBytes = 128;
constexpr std::size_t kMiniSector = 64;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE, kFreeSector = 0xFFFFFFFF, kNoEntry = 0xFFFFFFFF;
constexpr std::size_t kUntilEnd = std::numeric_limits<std::size_t>::max();

enum EntryType : std::uint8_t { kStorage = 1, kStream = 2, kRoot = 5 };

std::uint32_t U16(const std::uint8_t* at) { return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8; }
std::uint32_t U32(const std::uint8_t* at) { return U16(at) | U16(at + 2) << 16; }
std::uint64_t U64(const std::uint8_t* at) {
  return std::uint64_t{U32(at)} | std::uint64_t{U32(at + 4)} << 32;
}

[[noreturn]] void Fail(CompoundFault fault, const std::string& what) {
  throw DamagedCompoundFile(fault, what);
}

// Rounds up: 1000 bytes in 512-byte sectors give 2. The sum could wrap near 2^64, so callers
// compare a size field with a real length first.
std::size_t CeilDiv(std::uint64_t value, std::size_t unit) {
  return static_cast<std::size_t>((value + unit - 1) / unit);
}

std::vector<std::uint32_t> IdsOf(const Bytes& bytes) {
  std::vector<std::uint32_t> ids(bytes.size() / 4);
  for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = U32(bytes.data() + 4 * i);
  return ids;
}

}  // namespace

CompoundFile::CompoundFile(const Bytes& file) : file_(file) {
  if (file_.size() < kHeaderBytes || !std::equal(std::begin(kSignature), std::end(kSignature), file_.begin()))
    Fail(CompoundFault::NotCompound, "no compound document signature");
  const std::uint8_t* header = file_.data();
  const std::uint32_t major = U16(header + 26), shift = U16(header + 30);
  // Offset 30 holds the sector size as a power of two, 9 for 512 bytes and 12 for 4096; the 6 at
  // offset 32 matches kMiniSector.
  if (U16(header + 28) != 0xFFFE || U16(header + 32) != 6 ||
      !((major == 3 && shift == 9) || (major == 4 && shift == 12)))
    Fail(CompoundFault::BadHeader, "unknown version, byte order or sector size");
  sectorSize_ = std::size_t{1} << shift;
  headerSize_ = sectorSize_;  // version 4 pads the header to a whole sector
  // Matters in version 4, where 512 bytes pass the first test but the header takes 4096; the
  // subtraction below would wrap otherwise.
  if (file_.size() < headerSize_) Fail(CompoundFault::NotCompound, "shorter than its header");
  // A last sector cut short still counts; reading past its end is refused.
  sectorCount_ = std::min<std::size_t>(CeilDiv(file_.size() - headerSize_, sectorSize_), 0xFFFFFFFA);
  miniCutoff_ = U32(header + 56);
  ReadFat();
  ReadDirectory();
}

// The sector ids of the chain from start through table: needed of them, or
// up to its end when needed is kUntilEnd.
std::vector<std::uint32_t> CompoundFile::Chain(const Table& table, std::uint32_t start, std::size_t limit,
                                               std::size_t needed) const {
  std::vector<std::uint32_t> ids;
  std::vector<bool> passed(limit, false);
  // With needed 0 the loop never starts, so an empty stream may carry any start. Links past the
  // needed count are ignored. Example: start 5, table[5] = 6, table[6] = kEndOfChain gives {5, 6}
  // for needed 2 and ChainTooShort for needed 3.
  for (std::uint32_t id = start; ids.size() < needed; id = table[id]) {
    if (id == kEndOfChain && needed == kUntilEnd) break;
    if (id == kEndOfChain) Fail(CompoundFault::ChainTooShort, "a chain ends before its stream");
    // Both bounds are needed: limit keeps the sector inside the data, table.size() keeps the step
    // to table[id] inside the table, which may be shorter than the data.
    if (id >= limit || id >= table.size()) Fail(CompoundFault::BadSectorId, "a sector id outside the file");
    if (passed[id]) Fail(CompoundFault::ChainCycle, "a chain comes back to a sector");
    passed[id] = true;
    ids.push_back(id);
  }
  return ids;
}

Bytes CompoundFile::ReadRegular(std::uint32_t start, std::uint64_t size) const {
  if (size > file_.size()) Fail(CompoundFault::TooLarge, "a stream larger than the file");
  Bytes out;
  out.reserve(static_cast<std::size_t>(size));
  for (const std::uint32_t id : Chain(fat_, start, sectorCount_, CeilDiv(size, sectorSize_))) {
    const std::size_t offset = headerSize_ + std::size_t{id} * sectorSize_;
    const std::size_t take = std::min<std::size_t>(sectorSize_, static_cast<std::size_t>(size) - out.size());
    // Chain returns only ids below sectorCount_, so offset is below the file's size and the
    // subtraction cannot wrap; what this catches is a last sector cut short.
    if (take > file_.size() - offset)
      Fail(CompoundFault::TooLarge, "a stream reaches past the end of the file");
    out.insert(out.end(), file_.begin() + static_cast<std::ptrdiff_t>(offset),
               file_.begin() + static_cast<std::ptrdiff_t>(offset + take));
  }
  return out;
}

// Every sector of a chain whole: the directory and the mini FAT, whose
// size is their chain's.
Bytes CompoundFile::ReadChainWhole(std::uint32_t start) const {
  const std::vector<std::uint32_t> ids = Chain(fat_, start, sectorCount_, kUntilEnd);
  Bytes out;
  out.reserve(ids.size() * sectorSize_);
  for (const std::uint32_t id : ids) {
    const std::size_t offset = headerSize_ + std::size_t{id} * sectorSize_;
    // No size field says how much is needed here, so a partial last sector is refused, while
    // ReadRegular accepts one when the stream ends before the cut.
    if (sectorSize_ > file_.size() - offset)
      Fail(CompoundFault::TooLarge, "a table cut short by the file's end");
    out.insert(out.end(), file_.begin() + static_cast<std::ptrdiff_t>(offset),
               file_.begin() + static_cast<std::ptrdiff_t>(offset + sectorSize_));
  }
  return out;
}

Bytes CompoundFile::ReadMini(std::uint32_t start, std::uint64_t size) const {
  if (size > rootSize_) Fail(CompoundFault::TooLarge, "a stream larger than the mini stream");
  // The mini stream is the root entry's own data and lies in regular sectors however small it is,
  // so it must not go through Read. It is read anew on each call.
  const Bytes mini = ReadRegular(rootStart_, rootSize_);
  const Table miniFat = IdsOf(ReadChainWhole(U32(file_.data() + 60)));
  Bytes out;
  out.reserve(static_cast<std::size_t>(size));
  for (const std::uint32_t id :
       Chain(miniFat, start, CeilDiv(rootSize_, kMiniSector), CeilDiv(size, kMiniSector))) {
    // Offsets count from the mini stream's first byte, with no header to skip: mini sector 3
    // begins at byte 192.
    const std::size_t offset = std::size_t{id} * kMiniSector;
    const std::size_t take = std::min<std::size_t>(kMiniSector, static_cast<std::size_t>(size) - out.size());
    if (take > mini.size() - offset) Fail(CompoundFault::TooLarge, "a stream reaches past the mini stream");
    out.insert(out.end(), mini.begin() + static_cast<std::ptrdiff_t>(offset),
               mini.begin() + static_cast<std::ptrdiff_t>(offset + take));
  }
  return out;
}

// With a cutoff of 4096, a 4095-byte stream is read from mini sectors and a 4096-byte one from
// regular sectors; start counts in different units in the two cases.
Bytes CompoundFile::Read(const CompoundStream& stream) const {
  return stream.size < miniCutoff_ ? ReadMini(stream.start, stream.size)
                                   : ReadRegular(stream.start, stream.size);
}

// The FAT sectors are named by the header's 109 ids and then by the DIFAT
// sectors, each of which ends with the id of the next.
void CompoundFile::ReadFat() {
  const std::uint8_t* header = file_.data();
  const std::size_t fatSectors = U32(header + 44);
  if (fatSectors > sectorCount_) Fail(CompoundFault::TooLarge, "more FAT sectors than the file holds");
  std::vector<std::uint32_t> fatIds;
  for (std::size_t i = 0; i < std::min(fatSectors, kHeaderFatIds); ++i)
    fatIds.push_back(U32(header + 76 + 4 * i));
  const std::size_t idsPerSector = sectorSize_ / 4;
  std::vector<bool> passed(sectorCount_, false);
  // Not entered for 109 FAT sectors or fewer. A 512-byte DIFAT sector names 127 more, so 300 FAT
  // sectors take 109 ids from the header, 127 from the first DIFAT sector and 64 from the second.
  for (std::uint32_t difat = U32(header + 68); fatIds.size() < fatSectors;) {
    if (difat == kEndOfChain || difat == kFreeSector)
      Fail(CompoundFault::ChainTooShort, "the DIFAT ends early");
    if (difat >= sectorCount_) Fail(CompoundFault::BadSectorId, "a DIFAT sector outside the file");
    if (passed[difat]) Fail(CompoundFault::ChainCycle, "the DIFAT comes back to a sector");
    passed[difat] = true;
    const std::size_t offset = headerSize_ + std::size_t{difat} * sectorSize_;
    if (sectorSize_ > file_.size() - offset) Fail(CompoundFault::TooLarge, "a DIFAT sector cut short");
    const std::uint8_t* ids = file_.data() + offset;
    for (std::size_t i = 0; i + 1 < idsPerSector && fatIds.size() < fatSectors; ++i)
      fatIds.push_back(U32(ids + 4 * i));
    difat = U32(ids + 4 * (idsPerSector - 1));
  }
  fat_.reserve(fatSectors * idsPerSector);
  // The order of fatIds must be kept, since fat_[n] describes sector n: with 128 ids a sector, the
  // second FAT sector covers sectors 128 to 255.
  for (const std::uint32_t id : fatIds) {
    if (id >= sectorCount_) Fail(CompoundFault::BadSectorId, "a FAT sector outside the file");
    const std::size_t offset = headerSize_ + std::size_t{id} * sectorSize_;
    if (sectorSize_ > file_.size() - offset) Fail(CompoundFault::TooLarge, "a FAT sector cut short");
    for (std::size_t i = 0; i < idsPerSector; ++i) fat_.push_back(U32(file_.data() + offset + 4 * i));
  }
}

// The root entry comes first; the entries inside it hang from its child in
// a tree of left and right siblings, walked here with every entry met once.
void CompoundFile::ReadDirectory() {
  const Bytes directory = ReadChainWhole(U32(file_.data() + 48));
  const std::size_t entries = directory.size() / kEntryBytes;
  const bool version3 = sectorSize_ == 512;  // version 3 keeps only the low half of a size
  const auto entry = [&](std::size_t id) { return directory.data() + id * kEntryBytes; };
  const auto sizeOf = [&](const std::uint8_t* at) { return version3 ? U32(at + 120) : U64(at + 120); };
  if (entries == 0 || entry(0)[66] != kRoot) Fail(CompoundFault::BadDirectory, "no root entry");
  rootStart_ = U32(entry(0) + 116);
  rootSize_ = sizeOf(entry(0));

  std::vector<bool> met(entries, false);
  met[0] = true;
  std::vector<std::size_t> streamIds, pending{U32(entry(0) + 76)};
  while (!pending.empty()) {
    const std::size_t id = pending.back();
    pending.pop_back();
    if (id == kNoEntry) continue;
    if (id >= entries) Fail(CompoundFault::BadDirectory, "an entry id outside the directory");
    if (met[id]) Fail(CompoundFault::BadDirectory, "the tree of entries comes back to an entry");
    met[id] = true;
    const std::uint8_t* at = entry(id);
    if (at[66] != kStorage && at[66] != kStream)
      Fail(CompoundFault::BadDirectory, "a linked entry of no kind");
    if (at[66] == kStream) streamIds.push_back(id);
    // Only siblings are followed; a storage's child, at offset 76, is not, so streams inside
    // nested storages do not reach streams_.
    pending.push_back(U32(at + 68));
    pending.push_back(U32(at + 72));
  }
  // The walk meets entries in tree order; sorting the ids puts streams_ in the order of the
  // directory's entries.
  std::sort(streamIds.begin(), streamIds.end());
  for (const std::size_t id : streamIds) {
    const std::uint8_t* at = entry(id);
    const std::uint32_t nameBytes = U16(at + 64);
    if (nameBytes > 64 || nameBytes % 2 != 0)
      Fail(CompoundFault::BadDirectory, "a name longer than its field");
    CompoundStream stream;
    // nameBytes counts the closing zero unit: "Book" has 10 bytes, 5 units, of which 4 are kept. A
    // length of 0 gives an empty name.
    for (std::size_t i = 0; i + 1 < nameBytes / 2; ++i) {
      const auto unit = static_cast<char16_t>(U16(at + 2 * i));
      if (unit == 0) break;
      stream.name.push_back(unit);
    }
    stream.start = U32(at + 116);
    // Not compared with the file here; ReadRegular and ReadMini do that when the stream is read.
    stream.size = sizeOf(at);
    streams_.push_back(std::move(stream));
  }
}

}  // namespace orvanel
