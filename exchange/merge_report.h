#pragma once
// The report of a merge of a new version into a translation: one CSV line
// per text the translator has to look at.

#include <string>

#include "shell/translation_merge.h"
#include "tables/file_kind.h"

namespace orvanel {

// The report as CSV in UTF-8 with a BOM, so that spreadsheet programs
// detect the encoding: a line of titles, then one line per note.
std::string MergeReportCsv(const FileKind& kind, const MergeResult& result);

}  // namespace orvanel
