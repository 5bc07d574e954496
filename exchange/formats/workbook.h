#pragma once
// The table of workbook formats: each entry says how a format is named and
// offered, and how its first sheet is read and written. Everything that
// reads or writes a spreadsheet goes through it.

#include <optional>
#include <string>
#include <vector>

#include "sheet.h"
#include "tables/container.h"
#include "tables/ui_text.h"

namespace orvanel {

struct WorkbookFormat {
  const char* extension;  // in lower case, with its dot: ".xlsx"
  const char* filter;     // the pattern the file dialogs offer: "*.xlsx"
  // Hands the rows of the first sheet of a file's bytes to row, in order,
  // the cells as texts: an empty cell is an empty text, a whole number its
  // decimal digits, a date its serial number. Trailing empty cells of a row
  // may be left out. Throws UserError naming no file when the bytes cannot
  // be read or do not fit shape. A reader may tell restart that the rows
  // come again from the first.
  void (*read)(const Bytes& file, const SheetShape& shape, const SheetRowSink& row,
               const SheetRestart& restart);
  // Writes the source as the only sheet of a new workbook at path, every
  // cell as a text, replacing the file whole or not at all. Throws UserError.
  void (*write)(const std::string& path, const SheetSource& source);
  // The name of the first sheet of a file's bytes; null for a format whose
  // sheets have no names. Throws UserError as read does.
  std::string (*firstSheetName)(const Bytes& file);
  // How the file dialogs name the format (a TrNoop text); null for the
  // filter itself. Formats that share an extension tell each other apart so.
  const char* description = nullptr;
  // The separator a CSV format writes; 0 for the other formats.
  char separator = 0;
};

inline constexpr const char* kSemicolonCsvDescription = TrNoop("CSV для Excel (;)");

// Every format, in the order the file dialogs offer them. The first is the
// format of a name that names none. Of the formats that share an extension
// the first is the one the extension names; the others are chosen in a
// dialog or by a CSV separator.
const std::vector<WorkbookFormat>& WorkbookFormats();

// The format named by a path's extension, in any letter case; null for any
// other name.
const WorkbookFormat* FormatOfName(const std::string& path);
// Whether the format is the one its extension names (the first of those
// that share it).
bool NamedByExtension(const WorkbookFormat& format);
// The format of format's extension that writes separator; null when none does.
const WorkbookFormat* FormatWithSeparator(const WorkbookFormat& format, char separator);
// The same, or the first format of the table for a name that names none.
const WorkbookFormat& FormatOfNameOrFirst(const std::string& path);

// The extensions of the formats for a message, each once, in the table's
// order, the last joined by lastJoint: ".xls, .xlsx, .ods или .csv".
std::string FormatExtensionsText(const std::string& lastJoint);

// Writes the source, or ready rows, as the only sheet of a new workbook of
// format at path. Throws UserError.
void WriteWorkbook(const std::string& path, const WorkbookFormat& format, const SheetSource& source);
void WriteWorkbook(const std::string& path, const WorkbookFormat& format, const SheetRows& rows);

// The name of the first sheet of the workbook at path; empty for a format
// without names. Throws UserError when the file cannot be read.
std::string FirstSheetName(const std::string& path, const WorkbookFormat& format);

// The cells of the first sheet of the workbook at path, as format's reader
// gives them. Throws UserError when the file cannot be read or does not fit
// shape.
SheetRows ReadWorkbook(const std::string& path, const WorkbookFormat& format, const SheetShape& shape = {});
// The same rows handed to row one by one, as the reader gives them; restart
// is told when the rows handed so far are void and come again from the first.
void ReadWorkbookRows(const std::string& path, const WorkbookFormat& format, const SheetShape& shape,
                      const SheetRowSink& row, const SheetRestart& restart);

}  // namespace orvanel
