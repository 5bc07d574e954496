#include "tsv.h"

#include <utility>

namespace orvanel {
namespace {

bool NeedsQuotes(const std::string& cell) {
  return (!cell.empty() && cell.front() == '"') || cell.find_first_of("\t\r\n") != std::string::npos;
}

void AppendCell(std::string& out, const std::string& cell) {
  if (!NeedsQuotes(cell)) {
    out += cell;
    return;
  }
  out += '"';
  for (char c : cell) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

bool AtSeparator(std::string_view text, std::size_t at) {
  return at >= text.size() || text[at] == '\t' || text[at] == '\r' || text[at] == '\n';
}

// The cell of the quoted text that starts with the quote at at: up to the
// quote that a separator follows, a doubled quote inside standing for one.
// Sets at past its closing quote; false, with at left, when no quote closes
// it (the quote is then literal).
bool ReadQuotedCell(std::string_view text, std::size_t& at, std::string& cell) {
  std::string quoted;
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    if (text[i] != '"') {
      quoted += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '"') {
      quoted += '"';
      ++i;
    } else if (AtSeparator(text, i + 1)) {
      cell = std::move(quoted);
      at = i + 1;
      return true;
    } else {
      quoted += '"';
    }
  }
  return false;
}

}  // namespace

std::string EncodeTsv(const TextRows& rows) {
  std::string out;
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c > 0) out += '\t';
      AppendCell(out, row[c]);
    }
    out += "\r\n";
  }
  return out;
}

TextRows DecodeTsv(std::string_view text) {
  TextRows rows;
  std::vector<std::string> row;
  std::string cell;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == '"') ReadQuotedCell(text, at, cell);
    while (at < text.size() && !AtSeparator(text, at)) cell += text[at++];
    if (at >= text.size()) break;
    const char separator = text[at++];
    row.push_back(std::move(cell));
    cell.clear();
    if (separator == '\t') continue;
    if (separator == '\r' && at < text.size() && text[at] == '\n') ++at;
    rows.push_back(std::move(row));
    row.clear();
  }
  if (!cell.empty() || !row.empty()) {
    row.push_back(std::move(cell));
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace orvanel
