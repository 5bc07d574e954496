#include "merge_report.h"

#include <iterator>

#include "bilingual_sheet.h"
#include "exchange/formats/csv.h"
#include "tables/cell_encoding.h"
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
    // The texts are shown as they read (a lone surrogate as U+FFFD, which an
    // import then finds differs from the table's text); the key cells are
    // numbers, which every encoding holds alike.
    const TextEncoding encoding = ColumnEncoding(kind.columns, note.column);
    // A removed record has no new original; its old one names what is gone.
    const std::string& original = note.kind == MergeNote::Kind::Removed ? note.oldOriginal : note.newOriginal;
    AppendCsvLine(csv, {Cp1251ToUtf8(note.key), column.id, CellToUtf8(encoding, original), std::string(),
                        limit > 0 ? std::to_string(limit) : std::string(), MergeNoteWord(note.kind),
                        CellToUtf8(encoding, note.oldOriginal), CellToUtf8(encoding, note.oldTranslation)});
  }
  return csv;
}

}  // namespace orvanel
