#pragma once
// The report of a merge of a new version into a translation: one CSV line
// per text the translator has to look at.

#include <string>

#include "shell/translation_merge.h"
#include "tables/file_kind.h"

namespace orvanel {

// The report as CSV in UTF-8 with a BOM, so that spreadsheet programs
// detect the encoding: a line of titles, then one line per note. Its first
// columns are a bilingual sheet's («key | column | original | translation
// | limit», the original the new one and the translation left to fill), so
// that the report, filled in, goes back with import REPORT OUT --into NEW;
// then come the change, the old original and the old translation, which
// for a changed text is the suggestion to start from.
std::string MergeReportCsv(const FileKind& kind, const MergeResult& result);

}  // namespace orvanel
