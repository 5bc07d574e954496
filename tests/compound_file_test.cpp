/*
 * Builds small compound documents in memory and checks that CompoundFile gives back their streams
 * and refuses damaged ones with the expected fault. Document lays out the header, the tables and
 * the streams at fixed places, and ReadAll opens the result, lists the root's streams and reads
 * each of them. The damage cases overwrite fields of a two-stream document or change its length,
 * so their offsets hold only while Document keeps its layout and TwoStreams its sizes and order.
 */
#include "exchange/formats/compound_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor_fakes.h"
#include "exchange/formats/workbook.h"
#include "workbook_format_of.h"

namespace orvanel {
namespace {

constexpr std::uint32_t kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSector = 0xFFFFFFFD, kNone = 0xFFFFFFFF;

// Writes the low byte first and grows the buffer when the field lies past its end, which lets
// Document place header fields without sizing the header beforehand.
void Put16(Bytes& out, std::size_t at, std::uint32_t value) {
  if (out.size() < at + 2) out.resize(at + 2, 0);
  out[at] = static_cast<std::uint8_t>(value);
  out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}
void Put32(Bytes& out, std::size_t at, std::uint32_t value) {
  Put16(out, at, value & 0xFFFF);
  Put16(out, at + 2, value >> 16);
}

// The bytes repeat every 251 places, a period that divides no sector size, so neighbouring sectors
// differ and one read out of order shows.
Bytes Pattern(std::size_t size, unsigned seed) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 7 + seed) % 251);
  return bytes;
}

struct Named {
  std::u16string name;
  Bytes bytes;
};

// A compound document of the given sector shift: the FAT in sector 0, the
// directory in 1, the mini FAT in 2, then the mini stream holding every
// stream under 4096 bytes, then the other streams one after another. The
// file ends with the last stream's last byte, inside its last sector.
Bytes Document(unsigned shift, const std::vector<Named>& streams) {
  const std::size_t sector = std::size_t{1} << shift;
  // The header takes the room of one sector, so sector 0 starts one sector in: with a shift of 9,
  // sector 3 is at 2048.
  const auto sectorAt = [&](std::size_t id) { return sector + id * sector; };
  // There is one FAT sector, so with 512-byte sectors the whole document must fit in 128 sectors;
  // the directory sector then has room for the root and three streams.
  std::vector<std::uint32_t> fat(sector / 4, kFree), miniFat(sector / 4, kFree), starts;
  Bytes mini, regular;
  // Links count neighbouring sectors: start 4 and count 9 make 4 point to 5 and so on up to 12,
  // which holds kEnd. A count of zero claims nothing.
  const auto chain = [](std::vector<std::uint32_t>& table, std::size_t start, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k)
      table[start + k] = k + 1 < count ? static_cast<std::uint32_t>(start + k + 1) : kEnd;
  };
  for (const Named& stream : streams) {
    if (stream.bytes.size() >= 4096) continue;
    const std::size_t count = (stream.bytes.size() + 63) / 64;
    chain(miniFat, mini.size() / 64, count);
    mini.insert(mini.end(), stream.bytes.begin(), stream.bytes.end());
    // The outer remainder keeps a full mini sector from growing by another 64 bytes; 100 bytes
    // become 128. The size stays a multiple of 64, so mini.size() / 64 is the next free mini
    // sector.
    mini.resize(mini.size() + (64 - mini.size() % 64) % 64, 0);
  }
  const std::size_t miniSectors = (mini.size() + sector - 1) / sector;
  fat[0] = kFatSector;
  fat[1] = fat[2] = kEnd;
  chain(fat, 3, miniSectors);
  std::size_t next = 3 + miniSectors;
  // Counts the mini sectors again just as the first pass gave them out, so both roundings must
  // agree. Going through all streams in order keeps starts[i] the start of streams[i].
  std::size_t nextMini = 0;
  for (const Named& stream : streams) {
    if (stream.bytes.size() < 4096) {
      starts.push_back(static_cast<std::uint32_t>(nextMini));
      nextMini += (stream.bytes.size() + 63) / 64;
      continue;
    }
    const std::size_t count = (stream.bytes.size() + sector - 1) / sector;
    starts.push_back(static_cast<std::uint32_t>(next));
    chain(fat, next, count);
    next += count;
    // Padding comes before a stream and not after it, so the last one ends the file unpadded. The
    // damage case that drops a single byte depends on this.
    regular.resize(regular.size() + (sector - regular.size() % sector) % sector, 0);
    regular.insert(regular.end(), stream.bytes.begin(), stream.bytes.end());
  }

  Bytes out = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  Put16(out, 24, 0x3E);
  Put16(out, 26, shift == 9 ? 3 : 4);
  Put16(out, 28, 0xFFFE);
  Put16(out, 30, shift);
  Put16(out, 32, 6);
  Put32(out, 44, 1);  // FAT sectors
  Put32(out, 48, 1);  // first directory sector
  Put32(out, 56, 4096);
  Put32(out, 60, 2);  // first mini FAT sector
  Put32(out, 64, 1);
  Put32(out, 68, kEnd);  // no DIFAT
  for (std::size_t i = 0; i < 109; ++i) Put32(out, 76 + 4 * i, i == 0 ? 0 : kFree);
  out.resize(sector, 0);
  for (std::size_t i = 0; i < fat.size(); ++i) Put32(out, sectorAt(0) + 4 * i, fat[i]);
  // Left links stay empty and each stream points right to the next, so the tree is a plain list
  // hanging from the root's child, entry 1.
  const auto entry = [&](std::size_t id, std::u16string_view name, unsigned type, std::uint32_t right,
                         std::uint32_t child, std::uint32_t start, std::size_t size) {
    const std::size_t at = sectorAt(1) + 128 * id;
    for (std::size_t i = 0; i < name.size(); ++i) Put16(out, at + 2 * i, name[i]);
    // The length is in bytes and counts the closing zero: Small gives 12.
    Put16(out, at + 64, static_cast<std::uint32_t>((name.size() + 1) * 2));
    out.resize(std::max(out.size(), at + 128), 0);
    out[at + 66] = static_cast<std::uint8_t>(type);
    Put32(out, at + 68, kNone);
    Put32(out, at + 72, right);
    Put32(out, at + 76, child);
    Put32(out, at + 116, start);
    Put32(out, at + 120, static_cast<std::uint32_t>(size));
  };
  // The root's start and size describe the mini stream, which begins in sector 3 if there is one.
  entry(0, u"Root Entry", 5, kNone, streams.empty() ? kNone : 1, miniSectors ? 3 : kEnd, mini.size());
  for (std::size_t i = 0; i < streams.size(); ++i)
    entry(i + 1, streams[i].name, 2, i + 1 < streams.size() ? static_cast<std::uint32_t>(i + 2) : kNone,
          kNone, starts[i], streams[i].bytes.size());
  // Zeros fill the rest of the directory sector, which leaves entry 3 unused for the damage case
  // that links to it.
  out.resize(sectorAt(2), 0);
  for (std::size_t i = 0; i < miniFat.size(); ++i) Put32(out, sectorAt(2) + 4 * i, miniFat[i]);
  out.resize(sectorAt(3), 0);
  out.insert(out.end(), mini.begin(), mini.end());
  out.resize(sectorAt(3 + miniSectors), 0);
  out.insert(out.end(), regular.begin(), regular.end());
  return out;
}

// Every stream's bytes, read through the reader.
std::vector<Named> ReadAll(const Bytes& file) {
  const CompoundFile document(file);
  std::vector<Named> read;
  for (const CompoundStream& stream : document.RootStreams())
    read.push_back({stream.name, document.Read(stream)});
  return read;
}

// One stream on each side of the 4096-byte limit: Workbook takes nine 512-byte sectors with four
// bytes in the last, Small takes two mini sectors.
const std::vector<Named>& TwoStreams() {
  static const std::vector<Named> streams = {{u"Workbook", Pattern(4100, 1)}, {u"Small", Pattern(100, 2)}};
  return streams;
}

TEST(CompoundFileTest, ReadsRegularAndMiniStreamsOfBothVersions) {
  for (const unsigned shift : {9u, 12u}) {
    SCOPED_TRACE(shift);
    const std::vector<Named> read = ReadAll(Document(shift, TwoStreams()));
    ASSERT_EQ(read.size(), 2u);
    for (std::size_t i = 0; i < read.size(); ++i) {
      EXPECT_EQ(read[i].name, TwoStreams()[i].name);
      EXPECT_EQ(read[i].bytes, TwoStreams()[i].bytes);
    }
  }
}

TEST(CompoundFileTest, EmptyStreamsAndAnEmptyRootAreRead) {
  EXPECT_TRUE(ReadAll(Document(9, {})).empty());
  const std::vector<Named> read = ReadAll(Document(9, {{u"Empty", {}}, {u"Workbook", Pattern(5000, 3)}}));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_TRUE(read[0].bytes.empty());
  EXPECT_EQ(read[1].bytes, Pattern(5000, 3));
}

TEST(CompoundFileTest, TheWritersDocumentsAreRead) {
  // The .xls writer's container, read back through the reader by ReadXlsBytes.
  test::TempFolder folder;
  WriteWorkbook(folder.File("book.xls"), test::FormatOf(".xls"), SheetRows{{"1", "Орк"}});
  const Bytes file = folder.Read("book.xls");
  const CompoundFile document(file);
  ASSERT_EQ(document.RootStreams().size(), 1u);
  EXPECT_EQ(document.RootStreams()[0].name, u"Workbook");
  EXPECT_GE(document.Read(document.RootStreams()[0]).size(), 4096u);
}

// In the two-stream document of 512-byte sectors: FAT entries at 512 + 4k,
// directory entries at 1024 + 128i (root, Workbook, Small), the mini FAT at
// 1536, the mini stream in sector 3 and the Workbook in sectors 4 to 12.
constexpr std::size_t kFat = 512, kEntry = 1024, kMiniFat = 1536;
constexpr std::size_t kSector = 512;
constexpr std::size_t FatEntryOf(std::size_t sector) { return kFat + 4 * sector; }

TEST(CompoundFileTest, DamagedContainersAreRefused) {
  // The intact file has 6660 bytes and sectors 0 to 12, so 13 is the first id past its end. Sector
  // 8 sits in the middle of the Workbook's chain. The mini stream has 128 bytes, so mini sector 2
  // and a size of 200 both lie beyond it.
  const struct {
    const char* what;
    std::function<void(Bytes&)> damage;
    CompoundFault fault;
  } cases[] = {
      {"empty file", [](Bytes& f) { f.clear(); }, CompoundFault::NotCompound},
      {"cut inside the header", [](Bytes& f) { f.resize(300); }, CompoundFault::NotCompound},
      {"another signature", [](Bytes& f) { f[7] = 0; }, CompoundFault::NotCompound},
      {"big-endian byte order", [](Bytes& f) { Put16(f, 28, 0xFEFF); }, CompoundFault::BadHeader},
      {"version 3 with 4096-byte sectors", [](Bytes& f) { Put16(f, 30, 12); }, CompoundFault::BadHeader},
      {"version 5", [](Bytes& f) { Put16(f, 26, 5); }, CompoundFault::BadHeader},
      {"mini sectors of 128 bytes", [](Bytes& f) { Put16(f, 32, 7); }, CompoundFault::BadHeader},
      {"more FAT sectors than the file", [](Bytes& f) { Put32(f, 44, 0xFFFFFFFF); }, CompoundFault::TooLarge},
      {"FAT sector past the end", [](Bytes& f) { Put32(f, 76, 13); }, CompoundFault::BadSectorId},
      {"second FAT sector with no DIFAT", [](Bytes& f) { Put32(f, 44, 2); }, CompoundFault::BadSectorId},
      {"FAT count beyond the header, DIFAT missing",
       [](Bytes& f) {
         // 110 is one more than the header's 109 slots hold. The file grows to 112 sectors so that
         // the count is not refused as TooLarge first.
         Put32(f, 44, 110);
         f.resize(kSector * 112);
       },
       CompoundFault::ChainTooShort},
      {"DIFAT sector past the end",
       [](Bytes& f) {
         Put32(f, 44, 110);
         f.resize(kSector * 112);
         Put32(f, 68, 4000);
       },
       CompoundFault::BadSectorId},
      {"DIFAT sector naming itself as the next",
       [](Bytes& f) {
         // Of 300 FAT sectors 109 are named in the header and 191 remain, more than the 127 that
         // one DIFAT sector lists, so the reader has to follow the link to the next.
         Put32(f, 44, 300);
         f.resize(kSector * 301);
         // These slots name an existing sector, so the reader gets past the header to the DIFAT.
         for (std::size_t i = 1; i < 109; ++i) Put32(f, 76 + 4 * i, 0);
         Put32(f, 68, 20);
         // The last four bytes of sector 20 hold the id of the next DIFAT sector.
         Put32(f, 512 + 21 * 512 - 4, 20);
       },
       CompoundFault::ChainCycle},
      {"directory past the end", [](Bytes& f) { Put32(f, 48, 100); }, CompoundFault::BadSectorId},
      {"directory chain looping", [](Bytes& f) { Put32(f, kFat + 4, 1); }, CompoundFault::ChainCycle},
      {"directory chain into a free sector", [](Bytes& f) { Put32(f, kFat + 4, kFree); },
       CompoundFault::BadSectorId},
      {"first entry not the root", [](Bytes& f) { f[kEntry + 66] = 1; }, CompoundFault::BadDirectory},
      {"child past the directory", [](Bytes& f) { Put32(f, kEntry + 76, 4); }, CompoundFault::BadDirectory},
      {"sibling back to itself", [](Bytes& f) { Put32(f, kEntry + 128 + 72, 1); },
       CompoundFault::BadDirectory},
      {"sibling back to the root", [](Bytes& f) { Put32(f, kEntry + 256 + 68, 0); },
       CompoundFault::BadDirectory},
      {"unused entry in the tree", [](Bytes& f) { Put32(f, kEntry + 256 + 72, 3); },
       CompoundFault::BadDirectory},
      {"name longer than its field", [](Bytes& f) { Put16(f, kEntry + 128 + 64, 66); },
       CompoundFault::BadDirectory},
      {"stream longer than the file", [](Bytes& f) { Put32(f, kEntry + 128 + 120, 1 << 20); },
       CompoundFault::TooLarge},
      {"file cut in the last sector", [](Bytes& f) { f.pop_back(); }, CompoundFault::TooLarge},
      {"file cut before the last sector", [](Bytes& f) { f.resize(kSector * 12); },
       CompoundFault::BadSectorId},
      {"stream chain ending early", [](Bytes& f) { Put32(f, FatEntryOf(8), kEnd); },
       CompoundFault::ChainTooShort},
      {"stream chain looping", [](Bytes& f) { Put32(f, FatEntryOf(8), 5); }, CompoundFault::ChainCycle},
      {"stream chain into a FAT sector", [](Bytes& f) { Put32(f, FatEntryOf(8), 0xFFFFFFFD); },
       CompoundFault::BadSectorId},
      {"stream starting past the end", [](Bytes& f) { Put32(f, kEntry + 128 + 116, 0xFFFFFFF0); },
       CompoundFault::BadSectorId},
      {"mini stream larger than the root's", [](Bytes& f) { Put32(f, kEntry + 256 + 120, 200); },
       CompoundFault::TooLarge},
      {"mini chain looping", [](Bytes& f) { Put32(f, kMiniFat, 0); }, CompoundFault::ChainCycle},
      {"mini chain past the mini stream", [](Bytes& f) { Put32(f, kMiniFat, 2); },
       CompoundFault::BadSectorId},
      {"mini FAT past the end", [](Bytes& f) { Put32(f, 60, 99); }, CompoundFault::BadSectorId},
      {"root's mini stream longer than the file", [](Bytes& f) { Put32(f, kEntry + 120, 0x7FFFFFFF); },
       CompoundFault::TooLarge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes file = Document(9, TwoStreams());
    c.damage(file);
    try {
      // Returning at all is the failure; an exception of another type would pass the catch and
      // fail the test too.
      ReadAll(file);
      ADD_FAILURE() << "read";
    } catch (const DamagedCompoundFile& error) {
      EXPECT_EQ(error.fault(), c.fault) << error.what();
    }
  }
}

}  // namespace
}  // namespace orvanel
