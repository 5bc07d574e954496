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

// Whether a field must be quoted: it holds a comma, a quote, CR or LF.
bool CsvNeedsQuotes(std::string_view text);
// Appends text as one field, quoted when it must be.
void AppendCsvField(std::string& out, std::string_view text);
// Appends the fields joined by commas, ended by "\n".
void AppendCsvLine(std::string& out, const CsvRow& fields);
std::string CsvField(std::string_view text);
std::string CsvLine(const CsvRow& fields);

// The text of a CSV file as UTF-8: without its BOM when it has one; as it
// stands when it is valid UTF-8; else read as cp1251.
std::string CsvTextAsUtf8(std::string_view bytes);

// Of ',', ';' and tab, the one that splits the first line (outside quotes)
// into exactly columns fields; ',' when none or several do.
char DetectCsvSeparator(std::string_view utf8, std::size_t columns);

struct CsvReading {
  char separator = ',';
  // A record with more fields is refused as soon as the next one starts
  // (UserError naming the record), unless dropFurther keeps only these.
  std::size_t maxFields = std::numeric_limits<std::size_t>::max();
  bool dropFurther = false;
};

// Hands every record of the UTF-8 text to record, in order; the vector is
// reused between calls. Empty lines at the end give no records. Throws
// UserError for a quote left open, naming the 1-based record it opened in.
void ParseCsv(std::string_view utf8, const CsvReading& how, const std::function<void(const CsvRow&)>& record);

// Every record of the text, comma separated, read as CsvTextAsUtf8 says.
std::vector<CsvRow> ParseCsv(std::string_view text);

inline const char kUtf8Bom[] = "\xEF\xBB\xBF";

}  // namespace orvanel
