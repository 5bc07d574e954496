/*
 * Searches cp1251 cells for a text, one cell at a time in TextMatcher and across the table in
 * FindCell. Case is ignored by mapping bytes through one shared fold table: the needle is folded
 * once when the matcher is built, and the cell's bytes as they are compared, so positions always
 * refer to the original cell. FindCell numbers the searched cells in one sequence and steps
 * through it, wrapping at the ends.
 */
#include "text_match.h"

#include <algorithm>
#include <array>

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

TextMatcher::TextMatcher(std::string_view needle, bool matchCase)
    : needle_(matchCase ? std::string(needle) : FoldCase(needle)), matchCase_(matchCase) {}

std::size_t TextMatcher::Find(std::string_view cell, std::size_t from) const {
  // An empty needle must never match: ReplaceAll would not advance past it and would loop without
  // end. A from equal to the size is allowed and finds nothing.
  if (needle_.empty() || from > cell.size()) return std::string_view::npos;
  if (matchCase_) return cell.find(needle_, from);
  const auto& fold = FoldTable();
  auto at = std::search(cell.begin() + static_cast<std::ptrdiff_t>(from), cell.end(), needle_.begin(),
                        needle_.end(), [&fold](char a, char b) {
                          // Only a, from the cell, is folded here, as b comes from the needle
                          // folded in the constructor.
                          return fold[static_cast<unsigned char>(a)] == static_cast<unsigned char>(b);
                        });
  return at == cell.end() ? std::string_view::npos : static_cast<std::size_t>(at - cell.begin());
}

std::string TextMatcher::ReplaceAll(std::string_view cell, std::string_view replacement, int& count) const {
  count = 0;
  std::string result;
  std::size_t done = 0;
  // Each search resumes after the previous match in the original cell, so matches do not overlap
  // and replacements are not searched again. Replacing "aa" with "b" in "aaa" gives "ba" and a
  // count of 1.
  for (std::size_t at = Find(cell, 0); at != std::string_view::npos; at = Find(cell, done)) {
    result.append(cell.substr(done, at - done)).append(replacement);
    done = at + needle_.size();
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
  // With no usable starting row, the first step lands on the last cell going up or on cell 0 going
  // down.
  int place = up ? total : -1;
  const auto fromRow = std::find(rows.begin(), rows.end(), from.row);
  if (from.row >= 0 && fromRow != rows.end()) {
    // The binary search needs columns in ascending order. With columns 1 and 4 and from at column
    // 2 of the first row, slot is 1: going down, place is 0 and cell 1 (column 4) is tried first;
    // going up, place is 1 and cell 0 (column 1) is.
    const auto slot = std::lower_bound(columns.begin(), columns.end(), from.column) - columns.begin();
    const bool onColumn = slot < width && columns[static_cast<std::size_t>(slot)] == from.column;
    // Off the searched columns, from stands just before the next searched cell.
    place =
        static_cast<int>(fromRow - rows.begin()) * width + static_cast<int>(slot) - (onColumn || up ? 0 : 1);
  }
  const int step = up ? -1 : 1;
  for (int n = 1; n <= total; ++n) {
    int raw = place + step * n;
    // Noted before the remainder hides it: with 6 cells, going down from place 5 gives 6, which
    // counts as wrapped and becomes cell 0.
    const bool wrapped = raw < 0 || raw >= total;
    raw = ((raw % total) + total) % total;
    const int row = rows[static_cast<std::size_t>(raw / width)];
    const int column = columns[static_cast<std::size_t>(raw % width)];
    if (matcher.Contains(grid.CellRef(column, row))) return FoundCell{{column, row}, wrapped};
  }
  return std::nullopt;
}

// Stops at the first matching column; with no columns or an empty needle the answer is false.
bool RowContains(const Grid& grid, int row, const std::vector<int>& columns, const TextMatcher& matcher) {
  for (int column : columns)
    if (matcher.Contains(grid.CellRef(column, row))) return true;
  return false;
}

}  // namespace orvanel
