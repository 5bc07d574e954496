/*
 * Writes fields as comma-separated lines and parses such text back into rows. CsvLine quotes
 * fields through CsvField where needed; ParseCsv walks the text byte by byte in two states, inside
 * and outside quotes, and undoes that quoting.
 */
#include "csv.h"

#include "shell/user_error.h"

namespace orvanel {

std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string CsvLine(const CsvRow& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) line += ',';
    line += CsvField(fields[i]);
  }
  return line + '\n';
}

std::vector<CsvRow> ParseCsv(std::string_view text) {
  if (text.substr(0, 3) == kUtf8Bom) text.remove_prefix(3);
  std::vector<CsvRow> rows;
  CsvRow row;
  std::string field;
  bool quoted = false;
  bool rowStarted = false;
  std::size_t line = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // This must be tested before the closing quote: "a""b" reads as a"b, and ++i skips the
      // second quote of the pair.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        if (c == '\n') ++line;
        field += c;
      }
      continue;
    }
    // Set by any character outside quotes and cleared at a line end, so a final line end adds no
    // extra row, while a last line "a," without one still yields two fields.
    rowStarted = true;
    if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      row.push_back(std::move(field));
      field.clear();
    } else if (c == '\n' || c == '\r') {
      // CR LF is taken as one line end; otherwise the LF would add a row of its own.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      row.push_back(std::move(field));
      field.clear();
      rows.push_back(std::move(row));
      row.clear();
      rowStarted = false;
      ++line;
    } else {
      field += c;
    }
  }
  if (quoted) throw UserError("CSV: кавычка, открытая в строке " + std::to_string(line) + ", не закрыта.");
  if (rowStarted) {
    row.push_back(std::move(field));
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace orvanel
