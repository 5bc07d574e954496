#pragma once
// Code page 1251 conversion. Cells and table texts are cp1251 bytes; UTF-16 is
// used by the Utf16Text fields of the tables, UTF-8 at the edges (display,
// CSV, messages). The byte 0x98, which code page 1251 leaves unassigned,
// maps to U+0098 so that every byte value survives a round trip.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanel {

// The UTF-16 code unit of one cp1251 byte.
char16_t Cp1251ToUnicode(unsigned char byte);

// cp1251 text to UTF-16, one code unit per character.
std::u16string Cp1251ToUtf16(std::string_view text);

// UTF-16 to cp1251 as the tables expect: a base letter followed by a
// combining mark is joined to its precomposed letter where cp1251 has one, a
// mark that cannot be joined is dropped, and any other character cp1251 lacks
// becomes '?'. Conversion stops at a zero code unit. When replaced is given,
// the number of characters that became '?' is added to it.
std::string Utf16ToCp1251(std::u16string_view units, std::size_t* replaced = nullptr);

// The same conversion that refuses instead of replacing: empty when the text
// holds a character cp1251 lacks (or a combining mark that cannot be joined).
// Zero code units are refused too, since cells never hold zero bytes.
std::optional<std::string> Utf16ToCp1251Strict(std::u16string_view units);

std::string Cp1251ToUtf8(std::string_view text);
// Appends the UTF-8 form of cp1251 text to out, by table, byte for byte.
void AppendCp1251AsUtf8(std::string& out, std::string_view cp1251);
// Writes the same bytes at to, which must have room for MaxUtf8OfCp1251
// bytes; returns the end of what it wrote.
char* WriteCp1251AsUtf8(char* to, std::string_view cp1251);
// The room WriteCp1251AsUtf8 needs for a cp1251 text of n characters: three
// bytes a character at most, and one byte that it may overwrite past the end.
constexpr std::size_t MaxUtf8OfCp1251(std::size_t n) { return 3 * n + 1; }

// UTF-8 to cp1251, refusing text that cp1251 cannot hold or that is not valid
// UTF-8 (a combining mark is joined as Utf16ToCp1251Strict joins it).
std::optional<std::string> Utf8ToCp1251(std::string_view utf8);
// The same conversion appending to out. Returns false on refusal, leaving
// out with the part converted so far.
bool AppendUtf8AsCp1251(std::string& out, std::string_view utf8);

// Appends the code units that byteCount bytes store as little-endian pairs,
// converted as Utf16ToCp1251 converts them; returns the number of characters
// that became '?'. An odd last byte is a unit whose high byte is zero.
std::size_t AppendUtf16LeAsCp1251(std::string& out, const std::uint8_t* bytes, std::size_t byteCount);
// Appends cp1251 text as UTF-16LE byte pairs, one code unit a character.
void AppendCp1251AsUtf16Le(std::vector<std::uint8_t>& out, std::string_view cp1251);

// Helpers for UTF-8 <-> UTF-16 (invalid UTF-8 sequences become U+FFFD).
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view units);

}  // namespace orvanel
