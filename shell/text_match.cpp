#include "text_match.h"

#include <algorithm>
#include <array>

#include "tables/cell_encoding.h"

namespace orvanel {
namespace {

std::array<unsigned char, 256> MakeFoldTable() {
  std::array<unsigned char, 256> table{};
  // Each byte starts as its own lower case, so those not paired below stay unchanged.
  for (int b = 0; b < 256; ++b) table[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b);
  auto pair = [&table](int upper, int lower) {
    table[static_cast<std::size_t>(upper)] = static_cast<unsigned char>(lower);
  };
  for (int b = 'A'; b <= 'Z'; ++b) pair(b, b + 0x20);
  for (int b = 0xC0; b <= 0xDF; ++b) pair(b, b + 0x20);  // А-Я to а-я
  // The Cyrillic letters outside the А-я block, upper case to lower case.
  const int pairs[][2] = {{0xA8, 0xB8}, {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C},
                          {0x8D, 0x9D}, {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC},
                          {0xA5, 0xB4}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE}};
  for (const auto& p : pairs) pair(p[0], p[1]);
  return table;
}

const std::array<unsigned char, 256>& FoldTable() {
  // Built on the first call and shared by all later ones.
  static const std::array<unsigned char, 256> table = MakeFoldTable();
  return table;
}

}  // namespace

unsigned char FoldCaseByte(unsigned char byte) { return FoldTable()[byte]; }

std::string FoldCase(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = static_cast<char>(FoldCaseByte(static_cast<unsigned char>(c)));
  return folded;
}

namespace {

// Ranges in which upper and lower case are neighbours: the upper case on
// even code points (odd ones where oddUpper is set). Ĳ and ĳ are left out
// with İ and ı, whose other case is a letter of another length.
struct PairedCases {
  char32_t first, last;
  bool oddUpper;
};
// Ranges of upper-case letters whose lower case lies shift code points on.
struct ShiftedCases {
  char32_t first, last, shift;
};
constexpr ShiftedCases kShiftedCases[] = {
    {'A', 'Z', 0x20},     {0xC0, 0xD6, 0x20},   {0xD8, 0xDE, 0x20},
    {0x391, 0x3A1, 0x20}, {0x3A3, 0x3AB, 0x20}, {0x410, 0x42F, 0x20},
    {0x400, 0x40F, 0x50}, {0x388, 0x38A, 0x25}, {0x38E, 0x38F, 0x3F},
};
// Upper-case letters whose lower case stands elsewhere.
struct OneCase {
  char32_t upper, lower;
};
constexpr OneCase kOneCases[] = {{0x178, 0xFF}, {0x386, 0x3AC}, {0x38C, 0x3CC}, {0x4C0, 0x4CF}};
constexpr PairedCases kPairedCases[] = {
    {0x100, 0x12F, false}, {0x132, 0x137, false}, {0x139, 0x148, true},  {0x14A, 0x177, false},
    {0x179, 0x17E, true},  {0x3D8, 0x3EF, false}, {0x460, 0x481, false}, {0x48A, 0x4BF, false},
    {0x4C1, 0x4CE, true},  {0x4D0, 0x52F, false},
};

// Appends text with each character folded; every folded character takes
// as many bytes as it did, so a position in one is the same in the other.
void AppendFoldedUtf8(std::string& out, std::string_view text) {
  const std::size_t start = out.size();
  out.append(text);
  char* bytes = out.data() + start;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      if (lead >= 'A' && lead <= 'Z') bytes[i] = static_cast<char>(lead + 0x20);
      continue;
    }
    // Only two-byte characters have other cases here.
    if (lead < 0xC2 || lead > 0xDF || i + 1 >= text.size()) continue;
    const auto next = static_cast<unsigned char>(bytes[i + 1]);
    if ((next & 0xC0) != 0x80) continue;
    const char32_t folded = FoldCaseCodePoint(static_cast<char32_t>((lead & 0x1F) << 6 | (next & 0x3F)));
    bytes[i] = static_cast<char>(0xC0 | folded >> 6);
    bytes[i + 1] = static_cast<char>(0x80 | (folded & 0x3F));
    ++i;
  }
}

std::string FoldedUtf8(std::string_view text) {
  std::string out;
  AppendFoldedUtf8(out, text);
  return out;
}

}  // namespace

char32_t FoldCaseCodePoint(char32_t cp) {
  if (cp >= 0x430 && cp <= 0x45F) return cp;  // lower-case Cyrillic, the bulk of the texts
  for (const ShiftedCases& cases : kShiftedCases)
    if (cp >= cases.first && cp <= cases.last) return cp + cases.shift;
  for (const OneCase& pair : kOneCases)
    if (cp == pair.upper) return pair.lower;
  for (const PairedCases& cases : kPairedCases)
    if (cp >= cases.first && cp <= cases.last) return (cp % 2 == 1) == cases.oddUpper ? cp + 1 : cp;
  return cp;
}

TextMatcher::TextMatcher(std::string_view utf8Needle, bool matchCase)
    : cp1251_(TextToCell(TextEncoding::Cp1251, utf8Needle)),
      utf8_(TextToCell(TextEncoding::Utf16, utf8Needle)),
      matchCase_(matchCase),
      empty_(utf8Needle.empty()) {
  if (matchCase) return;
  if (cp1251_) *cp1251_ = FoldCase(*cp1251_);
  if (utf8_) *utf8_ = FoldedUtf8(*utf8_);
}

std::size_t TextMatcher::Find(std::string_view cell, std::size_t from, TextEncoding encoding) const {
  const std::optional<std::string>& needle = Needle(encoding);
  if (empty_ || !needle || from > cell.size()) return std::string_view::npos;
  if (matchCase_) return cell.find(*needle, from);
  if (encoding == TextEncoding::Utf16) {
    // The folded copy lives on for the next cell, so that a search over many
    // cells makes no allocation for each.
    thread_local std::string folded;
    folded.clear();
    AppendFoldedUtf8(folded, cell);
    return std::string_view(folded).find(*needle, from);
  }
  const auto& fold = FoldTable();
  auto at = std::search(cell.begin() + static_cast<std::ptrdiff_t>(from), cell.end(), needle->begin(),
                        needle->end(), [&fold](char a, char b) {
                          return fold[static_cast<unsigned char>(a)] == static_cast<unsigned char>(b);
                        });
  return at == cell.end() ? std::string_view::npos : static_cast<std::size_t>(at - cell.begin());
}

std::string TextMatcher::ReplaceAll(std::string_view cell, TextEncoding encoding,
                                    std::string_view replacement, int& count) const {
  count = 0;
  std::string result;
  const std::optional<std::string>& needle = Needle(encoding);
  if (!needle) return std::string(cell);
  std::size_t done = 0;
  for (std::size_t at = Find(cell, 0, encoding); at != std::string_view::npos;
       at = Find(cell, done, encoding)) {
    result.append(cell.substr(done, at - done)).append(replacement);
    done = at + needle->size();
    ++count;
  }
  result.append(cell.substr(done));
  return result;
}

std::optional<FoundCell> FindCell(const Grid& grid, const std::vector<int>& columns,
                                  const TextMatcher& matcher, CellPos from, bool up) {
  std::vector<int> rows(static_cast<std::size_t>(grid.RowCount()));
  for (std::size_t r = 0; r < rows.size(); ++r) rows[r] = static_cast<int>(r);
  return FindCell(grid, rows, columns, matcher, from, up);
}

std::optional<FoundCell> FindCell(const Grid& grid, const std::vector<int>& rows,
                                  const std::vector<int>& columns, const TextMatcher& matcher, CellPos from,
                                  bool up) {
  const int height = static_cast<int>(rows.size());
  const int width = static_cast<int>(columns.size());
  if (matcher.Empty() || height == 0 || width == 0) return std::nullopt;
  // Cells are numbered row by row over the searched columns; from gets the
  // place of its column, or the place just before the next searched one.
  const int total = height * width;
  int place = up ? total : -1;
  const auto fromRow = std::find(rows.begin(), rows.end(), from.row);
  if (from.row >= 0 && fromRow != rows.end()) {
    const auto slot = std::lower_bound(columns.begin(), columns.end(), from.column) - columns.begin();
    const bool onColumn = slot < width && columns[static_cast<std::size_t>(slot)] == from.column;
    // Off the searched columns, from stands just before the next searched cell.
    place =
        static_cast<int>(fromRow - rows.begin()) * width + static_cast<int>(slot) - (onColumn || up ? 0 : 1);
  }
  const int step = up ? -1 : 1;
  for (int n = 1; n <= total; ++n) {
    int raw = place + step * n;
    const bool wrapped = raw < 0 || raw >= total;
    raw = ((raw % total) + total) % total;
    const int row = rows[static_cast<std::size_t>(raw / width)];
    const int column = columns[static_cast<std::size_t>(raw % width)];
    if (matcher.Contains(grid.CellRef(column, row), grid.Encoding(column)))
      return FoundCell{{column, row}, wrapped};
  }
  return std::nullopt;
}

bool RowContains(const Grid& grid, int row, const std::vector<int>& columns, const TextMatcher& matcher) {
  for (int column : columns)
    if (matcher.Contains(grid.CellRef(column, row), grid.Encoding(column))) return true;
  return false;
}

}  // namespace orvanel
