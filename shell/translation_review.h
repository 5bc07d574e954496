#pragma once
// A translated table read beside its original, as a translator's proofreader
// reads it: every text that was left as it was, lost a token, grew past its
// field, or translates one source in two ways. The rules are one table
// (translation_review.cpp); the command-line tool's check and the editor's
// compare view list the same findings.

#include <string>
#include <vector>

#include "tables/cell_table.h"
#include "tables/file_kind.h"

namespace orvanel {

struct TranslationFinding {
  std::string key;     // the record's key, cp1251 ("1001", "3/2")
  int column = 0;      // a text column of the kind
  int row = 0;         // the row of translated that holds the text; -1 when the record is missing
  std::string reason;  // a short Russian phrase, UTF-8
};

// The findings of translated against original, in original's record order
// and, within a record, column order.
std::vector<TranslationFinding> ReviewTranslation(const FileKind& kind, const CellTable& original,
                                                  const CellTable& translated);

// The findings of one text (UTF-8) against its original, by the rules that
// need no other record; limit 0 for none.
std::vector<std::string> ReviewText(const std::string& original, const std::string& translation,
                                    std::size_t limit);

}  // namespace orvanel
