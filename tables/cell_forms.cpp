/*
 * Turns field values into cell text and back. The parsers report a bad text as an empty optional,
 * and the RowCells getters turn that into a CellError naming the row and column, so a writer can
 * read fields without checking each one. Decimal fields share one parser that works in 64 bits
 * before the range check, and hex fields share one that checks the digit count first. Parsing is
 * looser than formatting: lowercase hex digits and leading decimal zeros are accepted, though
 * never written.
 */
#include "cell_forms.h"

#include <algorithm>
#include <cstdio>

#include "ui_text.h"

namespace orvanel {
namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Plain decimal digits with an optional minus sign, as a 64-bit value;
// empty when the text is no such number or its value is beyond any field.
// Leading zeros, however many, do not count towards the size.
std::optional<std::int64_t> ParseDecimal(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  // Tested after the sign is removed, so a lone "-" is refused as well as an empty text.
  if (text.empty()) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  // For "000" the search finds nothing and returns npos; min turns that into the length, so the
  // prefix removed stays within the text and the value comes out as 0.
  const std::size_t firstSignificant = std::min(text.find_first_not_of('0'), text.size());
  text.remove_prefix(firstSignificant);
  constexpr std::size_t kMaxSignificantDigits = 12;  // more than any field's value needs
  // Twelve digits stay far below the 64-bit limit, so the loop below cannot overflow; the callers
  // narrow the range further.
  if (text.size() > kMaxSignificantDigits) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return negative ? -value : value;
}

}  // namespace

std::string FormatDecimalByte(std::uint8_t value) { return std::to_string(value); }

std::string FormatDecimalDword(std::uint32_t value) {
  // Shown as signed: 4294967295 appears as "-1", which ParseDecimalDword reads back to the same 32
  // bits.
  return std::to_string(static_cast<std::int32_t>(value));
}

std::string FormatHexDword(std::uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(8, '0');
  // Filled from the right, one hex digit per four bits, so 26 becomes "0000001A" with its leading
  // zeros kept.
  for (int i = 7; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = kDigits[value & 0x0F];
  return text;
}

std::string FormatHexBytes(const std::uint8_t* bytes, std::size_t count) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(2 * count);
  for (std::size_t i = 0; i < count; ++i) {
    text.push_back(kDigits[bytes[i] >> 4]);
    text.push_back(kDigits[bytes[i] & 0x0F]);
  }
  return text;
}

std::optional<std::uint8_t> ParseDecimalByte(std::string_view text) {
  auto value = ParseDecimal(text);
  if (!value || *value < 0 || *value > 255) return std::nullopt;
  return static_cast<std::uint8_t>(*value);
}

std::optional<std::uint32_t> ParseDecimalDword(std::string_view text) {
  auto value = ParseDecimal(text);
  // The range spans both signed and unsigned readings of a dword. The cast wraps modulo 2^32, so
  // "-1" and "4294967295" give the same value.
  if (!value || *value < -2147483648LL || *value > 4294967295LL) return std::nullopt;
  return static_cast<std::uint32_t>(*value);
}

std::optional<std::uint32_t> ParseHexNumber(std::string_view text, std::size_t minDigits,
                                            std::size_t maxDigits) {
  // The value holds eight digits; a larger maxDigits would let the leading ones be shifted out
  // unnoticed.
  if (text.size() < minDigits || text.size() > maxDigits) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    int digit = HexDigitValue(c);
    if (digit < 0) return std::nullopt;
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  return value;
}

std::optional<std::uint32_t> ParseHexDword(std::string_view text) { return ParseHexNumber(text, 8, 8); }

std::optional<Bytes> ParseHexBytes(std::string_view text, std::size_t count) {
  // The exact length is checked first, so each substr below gets a full pair: "0A1b" with count 2
  // gives the bytes 0A and 1B.
  if (text.size() != 2 * count) return std::nullopt;
  Bytes bytes;
  bytes.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    auto pair = ParseHexNumber(text.substr(2 * i, 2), 2, 2);
    if (!pair) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(*pair));
  }
  return bytes;
}

// Never returns, which lets the getters below end on this call without a value. The text is copied
// into the error, and the row is the one in the table this object reads, so a caller working on a
// partial view has to shift it.
void RowCells::Fail(int column, const std::string& problem) const {
  throw CellError(row_, column, std::string(Text(column)), problem);
}

std::uint8_t RowCells::DecimalByte(int column) const {
  if (auto value = ParseDecimalByte(Text(column))) return *value;
  Fail(column, Tr("нужно целое число от 0 до 255"));
}

std::uint32_t RowCells::DecimalDword(int column) const {
  if (auto value = ParseDecimalDword(Text(column))) return *value;
  Fail(column, Tr("нужно целое число от -2147483648 до 4294967295"));
}

std::uint32_t RowCells::HexDword(int column) const {
  if (auto value = ParseHexDword(Text(column))) return *value;
  Fail(column, Tr("нужно ровно 8 шестнадцатеричных цифр"));
}

Bytes RowCells::HexBytes(int column, std::size_t count) const {
  if (auto bytes = ParseHexBytes(Text(column), count)) return *bytes;
  Fail(column, Tr("нужно ровно {0} шестнадцатеричных цифр", 2 * count));
}

std::uint32_t RowCells::HexNumber(int column, std::size_t minDigits, std::size_t maxDigits) const {
  if (auto value = ParseHexNumber(Text(column), minDigits, maxDigits)) return *value;
  // Equal bounds get the "exactly" wording instead of a range from a number to itself.
  Fail(column, minDigits == maxDigits
                   ? Tr("нужно ровно {0} шестнадцатеричных цифр", minDigits)
                   : Tr("нужно от {0} до {1} шестнадцатеричных цифр", minDigits, maxDigits));
}

// A text of exactly maxChars passes. The size is counted in bytes, and the result is a view, not a
// copy.
std::string_view RowCells::LimitedText(int column, std::size_t maxChars) const {
  const std::string_view text = Text(column);
  if (text.size() > maxChars) Fail(column, Tr("текст длиннее {0} символов не помещается в поле", maxChars));
  return text;
}

}  // namespace orvanel
