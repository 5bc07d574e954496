#include "merge_report.h"

#include "exchange/formats/csv.h"
#include "tables/cell_encoding.h"
#include "tables/ui_text.h"
#include "tables/unicode.h"

namespace orvanel {

std::string MergeReportCsv(const FileKind& kind, const MergeResult& result) {
  std::string csv = "\xEF\xBB\xBF";
  AppendCsvLine(csv, {Tr("изменение"), Tr("ключ"), Tr("столбец"), Tr("старый оригинал"), Tr("новый оригинал"),
                      Tr("старый перевод")});
  for (const MergeNote& note : result.notes) {
    // The texts are shown as they read; the key cells are numbers, which
    // every encoding holds alike.
    const TextEncoding encoding = ColumnEncoding(kind.columns, note.column);
    AppendCsvLine(csv, {MergeNoteWord(note.kind), Cp1251ToUtf8(note.key),
                        Tr(kind.columns.at(static_cast<std::size_t>(note.column)).title),
                        CellToUtf8(encoding, note.oldOriginal), CellToUtf8(encoding, note.newOriginal),
                        CellToUtf8(encoding, note.oldTranslation)});
  }
  return csv;
}

}  // namespace orvanel
