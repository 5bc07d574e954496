/*
 * Builds the archive in memory in one pass. StoredZip appends each member's header, name and data
 * to one buffer and its directory entry to another, then puts the directory and the end record
 * after the last member.
 */
#pragma once
// A zip archive of stored (uncompressed) members, made by the fuzz targets
// of the zip-based formats so that mutations reach the members' XML.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tables/container.h"

namespace orvanel::fuzz {

inline void Put16(Bytes& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}
// Low half first, as zip's little-endian fields need: 0x04034b50 becomes the bytes 50 4b 03 04.
inline void Put32(Bytes& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// Sizes and offsets must fit 32 bits, name lengths and the member count 16, as larger values are
// cut.
inline Bytes StoredZip(const std::vector<std::pair<std::string, std::string_view>>& members) {
  Bytes zip, directory;
  for (const auto& [name, data] : members) {
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    // Taken before the header is appended, so it points at the member's signature. After a first
    // member with an 8-byte name and 46 bytes of data, the second starts at 30 + 8 + 46 = 84.
    const auto offset = static_cast<std::uint32_t>(zip.size());
    const auto size = static_cast<std::uint32_t>(data.size());
    Put32(zip, 0x04034b50);
    for (const unsigned value : {20u, 0u, 0u, 0u, 0u})
      Put16(zip, value);  // version, flags, stored, time, date
    Put32(zip, crc);
    Put32(zip, size);
    // Compressed and uncompressed size are equal for stored data.
    Put32(zip, size);
    Put16(zip, static_cast<unsigned>(name.size()));
    Put16(zip, 0);
    zip.insert(zip.end(), name.begin(), name.end());
    zip.insert(zip.end(), data.begin(), data.end());

    Put32(directory, 0x02014b50);
    for (const unsigned value : {20u, 20u, 0u, 0u, 0u, 0u}) Put16(directory, value);
    Put32(directory, crc);
    Put32(directory, size);
    Put32(directory, size);
    Put16(directory, static_cast<unsigned>(name.size()));
    for (const unsigned value : {0u, 0u, 0u, 0u}) Put16(directory, value);
    Put32(directory, 0);
    Put32(directory, offset);
    directory.insert(directory.end(), name.begin(), name.end());
  }
  // Must be read before the directory is appended, while the size still equals its start.
  const auto directoryAt = static_cast<std::uint32_t>(zip.size());
  zip.insert(zip.end(), directory.begin(), directory.end());
  Put32(zip, 0x06054b50);
  Put16(zip, 0);
  Put16(zip, 0);
  Put16(zip, static_cast<unsigned>(members.size()));
  Put16(zip, static_cast<unsigned>(members.size()));
  Put32(zip, static_cast<std::uint32_t>(directory.size()));
  Put32(zip, directoryAt);
  Put16(zip, 0);
  return zip;
}

}  // namespace orvanel::fuzz
