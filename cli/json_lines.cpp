#include "json_lines.h"

#include <map>
#include <nlohmann/json.hpp>

#include "exchange/grid_import.h"
#include "exchange/sheet_messages.h"
#include "shell/entry_faults.h"
#include "shell/table_io.h"
#include "shell/table_messages.h"
#include "shell/user_error.h"
#include "tables/cell_encoding.h"
#include "tables/ui_text.h"

namespace orvanel {
namespace {

using Json = nlohmann::json;

// Escapes text as JSON but leaves non-ASCII letters as they are; strict makes dump throw on bytes
// that are not UTF-8.
std::string Quoted(const std::string& utf8) {
  return Json(utf8).dump(-1, ' ', false, Json::error_handler_t::strict);
}

// Reads one line's object through the parser's events, so that no document
// is built and nothing nested is ever taken: every member is a column's.
class RecordReader final : public nlohmann::json_sax<Json> {
 public:
  // Keeps references to kind and columns, so both must outlive the reader. cells_ and seen_ are
  // not cleared between records, so one reader serves one line.
  RecordReader(const FileKind& kind, const std::map<std::string, int>& columns, std::size_t line)
      : kind_(kind),
        columns_(columns),
        line_(line),
        cells_(kind.columns.size()),
        seen_(kind.columns.size()) {}

  std::vector<std::string>& cells() { return cells_; }

  bool start_object(std::size_t) override {
    // depth_ is 0 only for the line's own object; a further opening brace is a member's value,
    // refused under the column that key() stored last.
    if (depth_++ > 0) Refuse(ValueIsNoString());
    return true;
  }
  bool end_object() override {
    --depth_;
    return true;
  }
  bool key(string_t& name) override {
    const auto found = columns_.find(name);
    if (found == columns_.end())
      throw UserError(Tr("{0}: в таблице «{1}» нет столбца {2}.", Where(), kind_.fileName, Quoted(name)));
    column_ = found->second;
    // seen_ is kept apart from cells_ because a member given as an empty string also counts as
    // given.
    if (seen_[static_cast<std::size_t>(column_)])
      throw UserError(Tr("{0}: столбец {1} дан дважды.", Where(), Quoted(name)));
    seen_[static_cast<std::size_t>(column_)] = true;
    return true;
  }
  bool string(string_t& value) override {
    if (depth_ != 1) Refuse(NotAnObject());
    cells_[static_cast<std::size_t>(column_)] = std::move(value);
    return true;
  }
  bool null() override { return Refuse(ValueIsNoString()); }
  bool boolean(bool) override { return Refuse(ValueIsNoString()); }
  bool number_integer(number_integer_t) override { return Refuse(ValueIsNoString()); }
  bool number_unsigned(number_unsigned_t) override { return Refuse(ValueIsNoString()); }
  bool number_float(number_float_t, const string_t&) override { return Refuse(ValueIsNoString()); }
  bool binary(binary_t&) override { return Refuse(ValueIsNoString()); }
  bool start_array(std::size_t) override { return Refuse(ValueIsNoString()); }
  bool end_array() override { return false; }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
    throw UserError(Tr("{0}, знак {1}: это не JSON.", Where(), position));
  }

 private:
  std::string Where() const { return Tr("Строка {0}", line_); }
  std::string NotAnObject() const { return Tr("{0}: нужен объект JSON, по строке на запись.", Where()); }
  std::string ValueIsNoString() const {
    // Before an object has opened there is no column to name, so a line such as 5 or [] is told
    // that it needs an object.
    if (depth_ == 0) return NotAnObject();
    return Tr("{0}, столбец {1}: значение должно быть строкой.", Where(), ColumnForMessage(kind_, column_));
  }
  [[noreturn]] static bool Refuse(const std::string& message) { throw UserError(message); }

  const FileKind& kind_;
  const std::map<std::string, int>& columns_;
  std::size_t line_;
  int depth_ = 0;
  int column_ = 0;
  std::vector<std::string> cells_;
  std::vector<bool> seen_;
};

// The cell as UTF-8; a lone surrogate, which no UTF-8 text carries, is
// refused naming the cell.
std::string CellText(const Grid& grid, const FileKind& kind, std::size_t column, int row) {
  const int c = static_cast<int>(column);
  std::string text;
  if (!AppendCellAsUtf8(text, grid.Encoding(c), grid.CellRef(c, row)))
    throw UserError(LoneSurrogateMessage(CellPlace(Tr("Строка {0}", row + 1), ColumnForMessage(kind, c)),
                                         grid.CellRef(c, row)));
  return text;
}

bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

void PutRecord(Grid& grid, const FileKind& kind, const std::vector<std::string>& cells, std::size_t line) {
  const int row = grid.RowCount() - 1;  // the blank last row
  std::string converted;
  for (std::size_t c = 0; c < cells.size(); ++c) {
    if (cells[c].empty()) continue;
    converted.clear();
    const TextEncoding encoding = ColumnEncoding(kind.columns, static_cast<int>(c));
    if (!AppendTextAsCell(converted, encoding, cells[c]))
      throw UserError(CellCannotHoldMessage(encoding, Tr("Строка {0}", line),
                                            ColumnForMessage(kind, static_cast<int>(c)), cells[c]));
    grid.SetCellText(static_cast<int>(c), row, converted);
  }
  grid.InsertRow(std::string(), row + 1);
}

}  // namespace

std::vector<std::string> JsonKeys(const FileKind& kind, UiLanguage language) {
  std::map<std::string, int> uses;
  // Counted by the untranslated titles, so a repeated title gets its number in both languages
  // alike.
  for (const ColumnSpec& column : kind.columns) ++uses[column.title];
  std::vector<std::string> keys;
  for (std::size_t c = 0; c < kind.columns.size(); ++c) {
    const std::string title = TrIn(language, kind.columns[c].title);
    const std::string number = FormatText(TrIn(language, "столбец {0}"), {std::to_string(c + 1)});
    if (title.empty())
      keys.push_back(number);
    else if (uses[kind.columns[c].title] > 1)
      keys.emplace_back(title).append(" (").append(number).append(")");
    else
      keys.push_back(title);
  }
  return keys;
}

std::vector<std::string> ColumnIds(const FileKind& kind) {
  std::vector<std::string> ids;
  for (const ColumnSpec& column : kind.columns) ids.push_back(column.id);
  return ids;
}

void WriteJsonLines(const Grid& grid, const FileKind& kind, std::ostream& out) {
  std::vector<std::string> keys = ColumnIds(kind);
  for (std::string& key : keys) key = Quoted(key) + ":";
  std::string line;
  for (int row = 0; row + 1 < grid.RowCount() && out; ++row) {
    line = "{";
    for (std::size_t c = 0; c < keys.size(); ++c) {
      if (c > 0) line += ',';
      line += keys[c];
      line += Quoted(CellText(grid, kind, c, row));
    }
    line += "}\n";
    out << line;
  }
}

void ImportJsonLines(std::string_view text, const FileKind& kind, Grid& grid) {
  // Members are named by the columns' ids, or by their titles in either
  // language, as older dumps named them.
  std::map<std::string, int> columns;
  const std::vector<std::string> ids = ColumnIds(kind);
  for (std::size_t c = 0; c < ids.size(); ++c) columns.emplace(ids[c], static_cast<int>(c));
  for (const UiLanguage language : kUiLanguages) {
    const std::vector<std::string> keys = JsonKeys(kind, language);
    for (std::size_t c = 0; c < keys.size(); ++c) columns.emplace(keys[c], static_cast<int>(c));
  }
  PrepareGrid(grid, kind);
  EntryFaults faults;
  std::size_t blankSince = 0;  // the first of the blank lines met since the last record
  std::size_t lineNumber = 0;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (IsBlank(line)) {
      if (blankSince == 0) blankSince = lineNumber;
      continue;
    }
    if (blankSince != 0) {
      faults.Add(Tr("Строка {0}: пустая строка между записями.", blankSince));
      blankSince = 0;
    }
    // Every line is read, so that one run names all that must be mended.
    try {
      RecordReader reader(kind, columns, lineNumber);
      Json::sax_parse(line.begin(), line.end(), &reader);
      PutRecord(grid, kind, reader.cells(), lineNumber);
    } catch (const UserError& fault) {
      faults.Add(fault.what());
    }
  }
  faults.ThrowMessagesIfAny();
}

}  // namespace orvanel
