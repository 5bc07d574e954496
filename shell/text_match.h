#pragma once
// Finding text in the Grid's cells with or without letter case, for find
// and replace and for the filter. The text sought is UTF-8; each cell is
// matched in its column's encoding (cell_encoding.h).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "L_view.h"

namespace orvanel {

// The lower-case form of one cp1251 byte: Latin A-Z, the Russian letters
// with Ё, and the other Cyrillic letters cp1251 has; every other byte is
// itself.
unsigned char FoldCaseByte(unsigned char byte);
std::string FoldCase(std::string_view text);

// The lower-case form of a code point, for the letters whose two cases
// take the same number of UTF-8 bytes: Latin (ASCII, Latin-1, Latin
// Extended-A), Greek and Cyrillic; every other code point is itself. On the
// characters of cp1251 it agrees with FoldCaseByte.
char32_t FoldCaseCodePoint(char32_t cp);

// Finds one text in cells, character for character or ignoring letter
// case. A text that a column's encoding cannot hold is in none of its cells.
class TextMatcher {
 public:
  TextMatcher(std::string_view utf8Needle, bool matchCase);

  bool Empty() const { return empty_; }
  bool Contains(std::string_view cell, TextEncoding encoding) const {
    return Find(cell, 0, encoding) != std::string_view::npos;
  }
  // The position of the first match at or after from, or npos.
  std::size_t Find(std::string_view cell, std::size_t from, TextEncoding encoding) const;
  // The cell with every match replaced by replacement, which is in the
  // cell's encoding; count gets the number of matches.
  std::string ReplaceAll(std::string_view cell, TextEncoding encoding, std::string_view replacement,
                         int& count) const;

 private:
  const std::optional<std::string>& Needle(TextEncoding encoding) const {
    return encoding == TextEncoding::Cp1251 ? cp1251_ : utf8_;
  }

  std::optional<std::string> cp1251_;  // folded when case is ignored; none when cp1251 lacks it
  std::optional<std::string> utf8_;    // folded likewise; none when no UTF-16 cell can hold it
  bool matchCase_;
  bool empty_;
};

struct CellPos {
  int column = -1;
  int row = -1;
  bool operator==(const CellPos& other) const { return column == other.column && row == other.row; }
};

struct FoundCell {
  CellPos cell;
  bool wrapped = false;  // the search went past an end of the table to find it
};

// The next cell after from (before it when up) among columns, in row order
// and column order within a row, that contains the matcher's text. The
// search goes round the table once: the cell from itself comes last.
// Nothing when no cell matches. from.row -1 starts before the first row.
std::optional<FoundCell> FindCell(const Grid& grid, const std::vector<int>& columns,
                                  const TextMatcher& matcher, CellPos from, bool up);
// The same over rows only, taken in the order given (a view's, which may be
// filtered or sorted); a from row not among them starts at an end.
std::optional<FoundCell> FindCell(const Grid& grid, const std::vector<int>& rows,
                                  const std::vector<int>& columns, const TextMatcher& matcher, CellPos from,
                                  bool up);

// Whether row holds the matcher's text in one of columns, each cell in its
// column's encoding.
bool RowContains(const Grid& grid, int row, const std::vector<int>& columns, const TextMatcher& matcher);

}  // namespace orvanel
