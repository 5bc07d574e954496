#pragma once
// The formats a sheet of the tool is read or written in: the workbooks',
// and JSON Lines.

#include <string>

#include "arguments.h"
#include "exchange/workbook.h"

namespace orvanel {

struct SheetFormat {
  bool json = false;  // JSON Lines; else a workbook of format
  WorkbookFormat workbook = WorkbookFormat::Csv;
  std::string extension;  // ".csv", ".json", ...: for a scratch file
};

// The format of the sheet named word: its extension (".csv", ".xlsx", ".xls",
// ".json" or ".jsonl", any letter case), or --format NAME. word "-" takes it
// from --format alone. Throws UsageError for an unknown --format, "-"
// without one, or a --format that is not the name's; FileFailure naming word
// when its extension is none of them.
SheetFormat SheetFormatOf(const Arguments& arguments, const std::string& word);

// The names --format takes, for usage texts: "csv|xlsx|xls|json".
std::string SheetFormatNames();

}  // namespace orvanel
