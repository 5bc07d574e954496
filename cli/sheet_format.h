#pragma once
// The formats a sheet of the tool is read or written in: the workbook
// formats' table, and JSON Lines.

#include <string>

#include "arguments.h"
#include "exchange/formats/workbook.h"

namespace orvanel {

struct SheetFormat {
  const WorkbookFormat* workbook = nullptr;  // null for JSON Lines
  std::string extension;                     // ".csv", ".json", ...: for a scratch file
  bool Json() const { return workbook == nullptr; }
};

// The format of the sheet named word: its extension (a workbook format's,
// ".json" or ".jsonl", any letter case), or --format NAME. word "-" takes it
// from --format alone. Throws UsageError for an unknown --format, "-"
// without one, or a --format that is not the name's; FileFailure naming word
// when its extension is none of them.
SheetFormat SheetFormatOf(const Arguments& arguments, const std::string& word);

// The names --format takes, for usage texts: "xls|xlsx|csv|json".
std::string SheetFormatNames();

}  // namespace orvanel
