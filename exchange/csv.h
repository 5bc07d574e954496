#pragma once
// CSV as the tools exchange it: UTF-8, comma separated, "\n" line ends; a
// field is quoted (inner quotes doubled) only when it holds a comma, a quote,
// CR or LF. Reading also takes CRLF line ends and a leading UTF-8 BOM.

#include <string>
#include <string_view>
#include <vector>

namespace orvanel {

using CsvRow = std::vector<std::string>;

std::string CsvField(std::string_view text);
// One line: the fields joined by commas, ended by "\n".
std::string CsvLine(const CsvRow& fields);
// Every record of the text. Throws UserError for a quote left open.
std::vector<CsvRow> ParseCsv(std::string_view text);

inline const char kUtf8Bom[] = "\xEF\xBB\xBF";

}  // namespace orvanel
