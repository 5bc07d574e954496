#pragma once
// Byte fixtures of the Utf16Text field shared by the suites of the tables
// that store UTF-16 texts.

#include <string_view>

#include "test_support.h"

namespace orvanel::test {

// A Utf16Text field: the 32-bit byte count, then the code units, low byte
// first, no terminator.
inline Bytes U16(std::u16string_view units) {
  Bytes bytes = Dword(static_cast<std::uint32_t>(2 * units.size()));
  for (char16_t unit : units) {
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return bytes;
}

}  // namespace orvanel::test
