#pragma once
// CSV as the tools exchange it: UTF-8, comma separated, "\n" line ends; a
// field is quoted (inner quotes doubled) only when it holds a comma, a quote,
// CR or LF. Reading also takes what spreadsheet programs write: CRLF or CR
// line ends, a leading UTF-8 BOM, cp1251 text, ';' or tab separators.

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace orvanel {

using CsvRow = std::vector<std::string>;

// Whether a field must be quoted: it holds a comma, a quote, CR or LF. With
// another separator (';' for spreadsheet programs of locales whose decimal
// mark is a comma) a field holding any of ',', ';' or tab is quoted as well,
// so that the reader's guess of the separator finds that one alone.
bool CsvNeedsQuotes(std::string_view text, char separator = ',');
// Appends text as one field, quoted when it must be.
void AppendCsvField(std::string& out, std::string_view text, char separator = ',');
// Appends the fields joined by commas, ended by "\n".
void AppendCsvLine(std::string& out, const CsvRow& fields);
std::string CsvField(std::string_view text);
std::string CsvLine(const CsvRow& fields);

// The text of a CSV file as UTF-8: after a UTF-16 byte-order mark (little
// or big endian) converted from UTF-16 into storage; after a UTF-8 BOM
// without it (and UserError, naming the line, where bytes after it are not
// UTF-8); as it stands when it is valid UTF-8; else read as cp1251,
// converted into storage. The view is into bytes or into storage.
std::string_view CsvTextAsUtf8(std::string_view bytes, std::string& storage);

// Of ',', ';' and tab, the one that splits the first line (outside quotes)
// into exactly columns fields; else, for a table of fewer columns than the
// widest sheet, the one that splits each of the first lines into the same
// fewer fields (at least two: a table whose last columns are empty in every
// row); ',' when none or several do.
char DetectCsvSeparator(std::string_view utf8, std::size_t columns);

struct CsvReading {
  char separator = ',';
  // Fields past the first maxFields of a record are never stored: empty
  // ones are dropped; a record with text in one is refused once it ends
  // (UserError naming the record and its fields up to the last with text),
  // unless dropFurther drops those too.
  std::size_t maxFields = std::numeric_limits<std::size_t>::max();
  bool dropFurther = false;
};

// Hands every record of the UTF-8 text to record, in order; the vector is
// reused between calls. Empty lines at the end give no records; one before
// a record gives a record of one empty field. Throws UserError for a quote
// left open, naming the 1-based line of the file it opened in (and the
// record, where a field of several lines before it makes them differ).
void ParseCsv(std::string_view utf8, const CsvReading& how, const std::function<void(const CsvRow&)>& record);

// A record and the 1-based line of the file where it starts.
using CsvLineRecord = std::function<void(const CsvRow&, std::size_t line)>;
void ParseCsvLines(std::string_view utf8, const CsvReading& how, const CsvLineRecord& record);

// How a message names a record: its line of the file, and after it the
// sheet row (the record's number) when the two differ: "8 файла (строка
// листа 7)".
std::string CsvLinePlace(std::size_t line, std::size_t sheetRow);

// Hands every record of a CSV file as people make it to record: the text
// read as CsvTextAsUtf8 says, split by the separator DetectCsvSeparator
// finds for columns fields, and of those fields at most columns kept (the
// further ones as CsvReading says for maxFields and dropFurther).
void ParseCsvFile(std::string_view bytes, std::size_t columns, bool dropFurther,
                  const std::function<void(const CsvRow&)>& record);
void ParseCsvFileLines(std::string_view bytes, std::size_t columns, bool dropFurther,
                       const CsvLineRecord& record);

// Every record of the text, comma separated, read as CsvTextAsUtf8 says,
// of at most kWidestSheet fields.
std::vector<CsvRow> ParseCsv(std::string_view text);

inline const char kUtf8Bom[] = "\xEF\xBB\xBF";

}  // namespace orvanel
