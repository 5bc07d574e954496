#pragma once
// A small compound document (the container of .xls files) holding named
// streams, for tests of how the reader finds its stream.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tables/container.h"

namespace orvanel::testing {

using NamedStreams = std::vector<std::pair<std::u16string, Bytes>>;

// Version 3, 512-byte sectors: one FAT sector, one directory sector (up to
// three streams beside the root), then each stream's sectors. Streams are
// padded to 4096 bytes at least so that none lives in the mini stream.
inline Bytes CompoundDocument(const NamedStreams& streams) {
  constexpr std::size_t kSector = 512;
  constexpr std::uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSector = 0xFFFFFFFD, kNone = 0xFFFFFFFF;
  if (streams.size() > 3) throw std::logic_error("one directory sector holds three streams");
  Bytes out(kSector * 3, 0);  // header, FAT, directory
  const auto put16 = [&out](std::size_t at, unsigned v) {
    out[at] = static_cast<std::uint8_t>(v);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  const auto put32 = [&](std::size_t at, std::uint32_t v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
  };
  const std::uint8_t signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::copy(std::begin(signature), std::end(signature), out.begin());
  put16(24, 0x3E);
  put16(26, 3);
  put16(28, 0xFFFE);
  put16(30, 9);
  put16(32, 6);
  put32(44, 1);  // FAT sectors
  put32(48, 1);  // first directory sector
  put32(56, 4096);
  put32(60, kEnd);
  put32(68, kEnd);
  for (std::size_t i = 0; i < 109; ++i) put32(76 + 4 * i, i == 0 ? 0 : kFree);

  std::vector<std::uint32_t> fat{kFatSector, kEnd};
  const auto entry = [&](std::size_t index, const std::u16string& name, unsigned type, std::uint32_t right,
                         std::uint32_t child, std::uint32_t start, std::uint32_t size) {
    const std::size_t at = 2 * kSector + 128 * index;
    for (std::size_t i = 0; i < name.size(); ++i) put16(at + 2 * i, name[i]);
    put16(at + 64, static_cast<unsigned>(2 * (name.size() + 1)));
    out[at + 66] = static_cast<std::uint8_t>(type);
    out[at + 67] = 1;  // black
    put32(at + 68, kNone);
    put32(at + 72, right);
    put32(at + 76, child);
    put32(at + 116, start);
    put32(at + 120, size);
  };
  entry(0, u"Root Entry", 5, kNone, streams.empty() ? kNone : 1, kEnd, 0);
  for (std::size_t s = 0; s < streams.size(); ++s) {
    Bytes data = streams[s].second;
    if (data.size() < 4096) data.resize(4096, 0);
    const auto first = static_cast<std::uint32_t>(fat.size());
    const std::size_t sectors = (data.size() + kSector - 1) / kSector;
    for (std::size_t k = 0; k < sectors; ++k)
      fat.push_back(k + 1 < sectors ? first + static_cast<std::uint32_t>(k) + 1 : kEnd);
    entry(s + 1, streams[s].first, 2, s + 1 < streams.size() ? static_cast<std::uint32_t>(s + 2) : kNone,
          kNone, first, static_cast<std::uint32_t>(data.size()));
    data.resize(sectors * kSector, 0);
    out.insert(out.end(), data.begin(), data.end());
  }
  if (fat.size() > kSector / 4) throw std::logic_error("one FAT sector maps 128 sectors");
  fat.resize(kSector / 4, kFree);
  for (std::size_t i = 0; i < fat.size(); ++i) put32(kSector + 4 * i, fat[i]);
  return out;
}

}  // namespace orvanel::testing
