#pragma once
// Finding text in the Grid's cells with or without letter case, for find
// and replace and for the filter. Cells and texts are cp1251.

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

// Finds one text in cells, byte for byte or ignoring letter case.
class TextMatcher {
 public:
  TextMatcher(std::string_view needle, bool matchCase);

  bool Empty() const { return needle_.empty(); }
  bool Contains(std::string_view cell) const { return Find(cell, 0) != std::string_view::npos; }
  // The position of the first match at or after from, or npos.
  std::size_t Find(std::string_view cell, std::size_t from) const;
  // The cell with every match replaced; count gets the number of matches.
  std::string ReplaceAll(std::string_view cell, std::string_view replacement, int& count) const;
  std::size_t Length() const { return needle_.size(); }

 private:
  std::string needle_;  // folded when case is ignored
  bool matchCase_;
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

// Whether row holds the matcher's text in one of columns.
bool RowContains(const Grid& grid, int row, const std::vector<int>& columns, const TextMatcher& matcher);

}  // namespace orvanel
