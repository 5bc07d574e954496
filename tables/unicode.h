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

// UTF-16 to cp1251, refusing what cp1251 cannot hold: empty when the text
// holds a character cp1251 lacks (or a combining mark that cannot be joined
// to its letter; a base letter and a mark that cp1251 has as one letter are
// joined). Zero code units are refused too, since cells never hold zero
// bytes.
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

// Appends cp1251 text as UTF-16LE byte pairs, one code unit a character.
void AppendCp1251AsUtf16Le(std::vector<std::uint8_t>& out, std::string_view cp1251);

// Helpers for UTF-8 <-> UTF-16 (invalid UTF-8 sequences become U+FFFD, and
// so does a lone surrogate on the way to UTF-8).
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view units);

// ---- UTF-16 texts kept whole, as WTF-8 ------------------------------------
// WTF-8 is UTF-8 in which a surrogate that is not half of a pair takes the
// three bytes its value would take (ED A0 80 to ED BF BF). Every sequence of
// UTF-16 code units has exactly one WTF-8 form and comes back from it whole;
// text without a lone surrogate is plain UTF-8.

// Every code unit, a zero one too.
std::string Utf16ToWtf8(std::u16string_view units);
// The code units of WTF-8 (or UTF-8) text; a byte that starts no valid
// sequence becomes U+FFFD.
std::u16string Wtf8ToUtf16(std::string_view wtf8);
// Whether text is valid WTF-8 without a zero byte: every sequence well formed
// and shortest, and no lead surrogate directly followed by a trail one (a
// pair has the four-byte form).
bool IsWtf8WithoutZero(std::string_view text);
// The offset of the first lone surrogate's three bytes; npos when none.
std::size_t FindLoneSurrogate(std::string_view wtf8);

// Appends the code units that byteCount bytes store as little-endian pairs
// as WTF-8, up to the first zero unit; returns whether a zero unit ended
// the text before its bytes did. An odd last byte is a unit whose high byte
// is zero.
bool AppendUtf16LeAsWtf8(std::string& out, const std::uint8_t* bytes, std::size_t byteCount);
// Appends WTF-8 text as UTF-16LE byte pairs (a byte that starts no valid
// sequence as U+FFFD); returns the number of code units appended.
std::size_t AppendWtf8AsUtf16Le(std::vector<std::uint8_t>& out, std::string_view wtf8);

}  // namespace orvanel
