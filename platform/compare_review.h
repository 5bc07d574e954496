#pragma once
// The translators' review in the compare view: when the compared file reads
// as a translation of the open table, the open table's cells whose
// translation the review rules find fault with, each with its reasons.
// Qt-free, so that tests and the view share it.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "shell/table_compare.h"
#include "tables/cell_table.h"
#include "tables/file_kind.h"

namespace orvanel {

// Whether translated reads as a translation of original rather than as
// another version of it: a text of some record both hold, written in the
// alphabet of most of original's texts, is in the other alphabet there. A
// partly done translation reads as one; a version with a few texts changed
// in the same language does not.
bool ReadsAsTranslation(const FileKind& kind, const CellTable& original, const CellTable& translated);

class ComparisonReview {
 public:
  ComparisonReview() = default;
  // The review of other as open's translation, placed on the shown rows of
  // comparison; empty when other does not read as a translation.
  static ComparisonReview Of(const FileKind& kind, const CellTable& open, const CellTable& other,
                             const TableComparison& comparison);

  // The reasons (UTF-8) found for the cell of a shown row, or null.
  const std::vector<std::string>* Reasons(int shownRow, int column) const;
  // The cells with a finding.
  std::size_t Cells() const { return reasons_.size(); }

 private:
  std::map<std::pair<int, int>, std::vector<std::string>> reasons_;  // (shown row, column)
};

}  // namespace orvanel
