#include "compare_review.h"

#include "shell/text_script.h"
#include "shell/translation_review.h"
#include "tables/cell_encoding.h"
#include "tables/table_records.h"

namespace orvanel {
namespace {

// The cell's text as its column holds it: cp1251, or WTF-8 for UTF-16 fields.
std::u16string CellText(const FileKind& kind, const CellTable& table, int column, int row) {
  return CellToUtf16(ColumnEncoding(kind.columns, column), table.CellRef(column, row));
}

Script CellScript(const FileKind& kind, const CellTable& table, int column, int row) {
  return ScriptOf(CellText(kind, table, column, row));
}

}  // namespace

bool ReadsAsTranslation(const FileKind& kind, const CellTable& original, const CellTable& translated) {
  const std::vector<TableRecord> originalRecords = TableRecords(kind, original);
  LetterCount letters;
  for (const TableRecord& record : originalRecords)
    for (int column : kind.textColumns) letters.Add(CellText(kind, original, column, record.lastRow));
  const Script language = letters.Major();
  if (language == Script::None) return false;
  // A text of the original's own alphabet written in the other one: a
  // single odd text of the original changing back is no translation.
  const std::vector<TableRecord> translatedRecords = TableRecords(kind, translated);
  const auto translatedByKey = RecordsByKey(translatedRecords);
  for (const TableRecord& record : originalRecords) {
    const auto match = translatedByKey.find(record.key);
    if (match == translatedByKey.end()) continue;
    for (int column : kind.textColumns) {
      const Script translation = CellScript(kind, translated, column, match->second->lastRow);
      if (CellScript(kind, original, column, record.lastRow) == language && translation != Script::None &&
          translation != language)
        return true;
    }
  }
  return false;
}

ComparisonReview ComparisonReview::Of(const FileKind& kind, const CellTable& open, const CellTable& other,
                                      const TableComparison& comparison) {
  ComparisonReview review;
  if (!ReadsAsTranslation(kind, open, other)) return review;
  // Findings name the record by its key; the view shows the open table's
  // rows, so each finding goes to the row of the open record of that key.
  const std::vector<TableRecord> openRecords = TableRecords(kind, open);
  const auto openByKey = RecordsByKey(openRecords);
  for (TranslationFinding& finding : ReviewTranslation(kind, open, other)) {
    const auto record = openByKey.find(finding.key);
    if (record == openByKey.end()) continue;
    const int shown = comparison.ShownRowOf(record->second->lastRow);
    if (shown < 0) continue;
    review.reasons_[{shown, finding.column}].push_back(std::move(finding.reason));
  }
  return review;
}

const std::vector<std::string>* ComparisonReview::Reasons(int shownRow, int column) const {
  const auto found = reasons_.find({shownRow, column});
  return found == reasons_.end() ? nullptr : &found->second;
}

}  // namespace orvanel
