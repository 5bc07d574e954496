#include "cell_encoding.h"

#include "unicode.h"

namespace orvanel {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

bool AppendCellAsUtf8(std::string& out, TextEncoding encoding, std::string_view cell) {
  if (encoding == TextEncoding::Cp1251) {
    AppendCp1251AsUtf8(out, cell);
    return true;
  }
  bool whole = true;
  for (std::size_t at = FindLoneSurrogate(cell); at != std::string_view::npos; at = FindLoneSurrogate(cell)) {
    out.append(cell.substr(0, at)).append(kReplacement);
    cell.remove_prefix(at + 3);
    whole = false;
  }
  out.append(cell);
  return whole;
}

std::string CellToUtf8(TextEncoding encoding, std::string_view cell) {
  std::string out;
  AppendCellAsUtf8(out, encoding, cell);
  return out;
}

std::string CellToWtf8(TextEncoding encoding, std::string_view cell) {
  return encoding == TextEncoding::Cp1251 ? Cp1251ToUtf8(cell) : std::string(cell);
}

std::u16string CellToUtf16(TextEncoding encoding, std::string_view cell) {
  return encoding == TextEncoding::Cp1251 ? Cp1251ToUtf16(cell) : Wtf8ToUtf16(cell);
}

std::size_t CellUtf16Length(TextEncoding encoding, std::string_view cell) {
  if (encoding == TextEncoding::Cp1251) return cell.size();
  // Each byte that starts a character starts one unit, and a four-byte
  // character takes two.
  std::size_t units = 0;
  for (const char c : cell) {
    const auto byte = static_cast<unsigned char>(c);
    units += (byte & 0xC0) != 0x80;
    units += byte >= 0xF0;
  }
  return units;
}

bool CellHoldsLoneSurrogate(TextEncoding encoding, std::string_view cell) {
  return encoding == TextEncoding::Utf16 && FindLoneSurrogate(cell) != std::string_view::npos;
}

bool AppendTextAsCell(std::string& out, TextEncoding encoding, std::string_view text) {
  if (encoding == TextEncoding::Cp1251) return AppendUtf8AsCp1251(out, text);
  if (!IsWtf8WithoutZero(text)) return false;
  out.append(text);
  return true;
}

std::optional<std::string> TextToCell(TextEncoding encoding, std::string_view text) {
  std::string out;
  if (!AppendTextAsCell(out, encoding, text)) return std::nullopt;
  return out;
}

std::optional<std::string> Utf16ToCell(TextEncoding encoding, std::u16string_view units) {
  if (encoding == TextEncoding::Cp1251) return Utf16ToCp1251Strict(units);
  if (units.find(u'\0') != std::u16string_view::npos) return std::nullopt;
  return Utf16ToWtf8(units);
}

}  // namespace orvanel
