/*
 * Builds the merge report in one string, starting with the byte order mark and a title line and
 * then adding the notes in their given order.
 */
#include "merge_report.h"

#include "exchange/formats/csv.h"
#include "tables/ui_text.h"
#include "tables/unicode.h"

namespace orvanel {

std::string MergeReportCsv(const FileKind& kind, const MergeResult& result) {
  std::string csv = "\xEF\xBB\xBF";
  AppendCsvLine(csv, {Tr("изменение"), Tr("ключ"), Tr("столбец"), Tr("старый оригинал"), Tr("новый оригинал"),
                      Tr("старый перевод")});
  // A note's column has to be one of kind's, since at() throws for an index outside.
  for (const MergeNote& note : result.notes)
    AppendCsvLine(csv, {MergeNoteWord(note.kind), Cp1251ToUtf8(note.key),
                        Tr(kind.columns.at(static_cast<std::size_t>(note.column)).title),
                        Cp1251ToUtf8(note.oldOriginal), Cp1251ToUtf8(note.newOriginal),
                        Cp1251ToUtf8(note.oldTranslation)});
  return csv;
}

}  // namespace orvanel
