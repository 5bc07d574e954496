#pragma once
// How a cell holds its text, and the conversions between a cell and every
// other form of text. Columns of code page 1251 fields hold one cp1251 byte
// a character; columns of Utf16Text fields hold their code units as WTF-8
// (see unicode.h), so that every unit, a lone surrogate too, comes back
// whole. A cell never holds a zero byte. Which encoding a column has is
// told by ColumnEncoding (file_kind.h) alone, and every edge asks it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvanel {

enum class TextEncoding : std::uint8_t {
  Cp1251,  // one cp1251 byte a character (numbers, which are ASCII, too)
  Utf16,   // the UTF-16 code units of a Utf16Text field as WTF-8
};

// Appends the cell's text as UTF-8. A lone surrogate, which UTF-8 cannot
// hold, is appended as U+FFFD; the result says whether there was none.
bool AppendCellAsUtf8(std::string& out, TextEncoding encoding, std::string_view cell);
// The cell's text as UTF-8 to be shown, a lone surrogate as U+FFFD.
std::string CellToUtf8(TextEncoding encoding, std::string_view cell);
// The cell's text as WTF-8: UTF-8 with a lone surrogate kept.
std::string CellToWtf8(TextEncoding encoding, std::string_view cell);
// The cell's text as UTF-16 code units, every one kept.
std::u16string CellToUtf16(TextEncoding encoding, std::string_view cell);
// The number of UTF-16 code units of the cell's text.
std::size_t CellUtf16Length(TextEncoding encoding, std::string_view cell);
// Whether the cell holds a lone surrogate, which no UTF-8 form can carry.
bool CellHoldsLoneSurrogate(TextEncoding encoding, std::string_view cell);

// Appends text (UTF-8, or WTF-8 for a lone surrogate) as a cell of the
// encoding holds it. False when the cell cannot hold it: a zero character
// or bytes that are no UTF-8 for either, a character cp1251 lacks (or a mark
// it cannot join to its letter) or a lone surrogate for cp1251; out then
// holds the part converted so far.
bool AppendTextAsCell(std::string& out, TextEncoding encoding, std::string_view text);
std::optional<std::string> TextToCell(TextEncoding encoding, std::string_view text);
// The same from UTF-16 code units.
std::optional<std::string> Utf16ToCell(TextEncoding encoding, std::u16string_view units);

}  // namespace orvanel
