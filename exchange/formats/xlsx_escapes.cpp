#include "xlsx_escapes.h"

#include <cctype>
#include <charconv>

#include "tables/unicode.h"

namespace orvanel {
namespace {

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// True when text holds "_xHHHH_" at pos.
bool IsEscapeAt(std::string_view text, std::size_t pos) {
  return pos + 7 <= text.size() && text[pos] == '_' && text[pos + 1] == 'x' && IsHex(text[pos + 2]) &&
         IsHex(text[pos + 3]) && IsHex(text[pos + 4]) && IsHex(text[pos + 5]) && text[pos + 6] == '_';
}

// Characters XML cannot carry, and the carriage return, which XML readers
// turn into a line feed.
bool NeedsEscape(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 && c != '\t' && c != '\n';
}

void AppendEscape(std::string& out, unsigned unit) {
  static const char kHex[] = "0123456789ABCDEF";
  out += "_x";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
  out += '_';
}

// True when the '_' at pos would, as written, begin an escape: "x" and four
// hex digits follow, then '_' or a character written as an escape (which
// begins with '_').
bool BeginsEscape(std::string_view text, std::size_t pos) {
  if (pos + 6 >= text.size() || text[pos + 1] != 'x') return false;
  for (std::size_t k = pos + 2; k < pos + 6; ++k)
    if (!IsHex(text[k])) return false;
  const char next = text[pos + 6];
  return next == '_' || NeedsEscape(next);
}

}  // namespace

void EncodeEscapes(std::string_view text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (NeedsEscape(c) || (c == '_' && BeginsEscape(text, i)))
      AppendEscape(out, static_cast<unsigned char>(c));
    else
      out += c;
  }
}

std::string DecodeEscapes(std::string_view text) {
  if (text.find("_x") == std::string_view::npos) return std::string(text);
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (!IsEscapeAt(text, i)) {
      out += text[i++];
      continue;
    }
    std::u16string units;
    for (; IsEscapeAt(text, i); i += 7) {
      unsigned unit = 0;
      std::from_chars(text.data() + i + 2, text.data() + i + 6, unit, 16);
      units += static_cast<char16_t>(unit);
    }
    out += Utf16ToUtf8(units);
  }
  return out;
}

}  // namespace orvanel
