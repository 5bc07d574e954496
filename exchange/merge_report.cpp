#include "merge_report.h"

#include <iterator>

#include "bilingual_sheet.h"
#include "exchange/formats/csv.h"
#include "tables/ui_text.h"
#include "tables/unicode.h"

namespace orvanel {

std::string MergeReportCsv(const FileKind& kind, const MergeResult& result) {
  std::string csv = "\xEF\xBB\xBF";
  CsvRow titles(std::begin(kBilingualHeader), std::end(kBilingualHeader));
  for (const char* title : {"change", "old_original", "old_translation"}) titles.emplace_back(title);
  AppendCsvLine(csv, titles);
  for (const MergeNote& note : result.notes) {
    const ColumnSpec& column = kind.columns.at(static_cast<std::size_t>(note.column));
    const std::size_t limit = MaxChars(column.form);
    // A removed record has no new original; its old one names what is gone.
    const std::string& original = note.kind == MergeNote::Kind::Removed ? note.oldOriginal : note.newOriginal;
    AppendCsvLine(csv, {Cp1251ToUtf8(note.key), column.id, Cp1251ToUtf8(original), std::string(),
                        limit > 0 ? std::to_string(limit) : std::string(), MergeNoteWord(note.kind),
                        Cp1251ToUtf8(note.oldOriginal), Cp1251ToUtf8(note.oldTranslation)});
  }
  return csv;
}

}  // namespace orvanel
