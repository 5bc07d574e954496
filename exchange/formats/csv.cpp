#include "csv.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "sheet.h"
#include "shell/user_error.h"
#include "tables/ui_text.h"
#include "tables/unicode.h"

namespace orvanel {
namespace {

// The bytes that end an unquoted field: the separator and the line ends.
std::array<bool, 256> FieldEnds(char separator) {
  std::array<bool, 256> ends{};
  ends[static_cast<unsigned char>(separator)] = true;
  ends['\r'] = ends['\n'] = true;
  return ends;
}

}  // namespace

namespace {

constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;

// Non-zero when one of the eight bytes of word is byte.
std::uint64_t HoldsByte(std::uint64_t word, char byte) {
  const std::uint64_t v = word ^ (kEveryByte * static_cast<unsigned char>(byte));
  return (v - kEveryByte) & ~v & (kEveryByte << 7);
}

}  // namespace

bool CsvNeedsQuotes(std::string_view text, char separator) {
  bool quoted = false;
  if (separator == ',') {
    // Eight bytes at a time: a dump spends much of its time here.
    std::size_t i = 0;
    for (std::uint64_t word; i + 8 <= text.size(); i += 8) {
      std::memcpy(&word, text.data() + i, 8);
      if (HoldsByte(word, ',') | HoldsByte(word, '"') | HoldsByte(word, '\r') | HoldsByte(word, '\n'))
        return true;
    }
    for (const char c : text.substr(i)) quoted |= (c == ',') | (c == '"') | (c == '\r') | (c == '\n');
    return quoted;
  }
  for (const char c : text)
    quoted |=
        (c == ',') | (c == ';') | (c == '\t') | (c == separator) | (c == '"') | (c == '\r') | (c == '\n');
  return quoted;
}

namespace {

// Past the run of ASCII bytes that starts at p, a word at a time where
// there are eight bytes left.
const unsigned char* SkipAscii(const unsigned char* p, const unsigned char* end) {
  for (std::uint64_t word; end - p >= 8; p += 8) {
    std::memcpy(&word, p, 8);
    if (word & 0x8080808080808080ull) break;
  }
  while (p < end && *p < 0x80) ++p;
  return p;
}

// The bytes of the well-formed UTF-8 sequence of more than one byte that
// starts at p (no overlong form, no surrogate, nothing above U+10FFFF); 0
// when none starts there.
std::size_t Utf8SequenceAt(const unsigned char* p, const unsigned char* end) {
  int more = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (*p >= 0xC2 && *p <= 0xDF) {
    more = 1;
  } else if (*p >= 0xE0 && *p <= 0xEF) {
    more = 2;
    if (*p == 0xE0) low = 0xA0;
    if (*p == 0xED) high = 0x9F;
  } else if (*p >= 0xF0 && *p <= 0xF4) {
    more = 3;
    if (*p == 0xF0) low = 0x90;
    if (*p == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (end - p <= more || p[1] < low || p[1] > high) return 0;
  for (int k = 2; k <= more; ++k)
    if ((p[k] & 0xC0) != 0x80) return 0;
  return static_cast<std::size_t>(more) + 1;
}

// The length of the longest start of bytes that is well-formed UTF-8.
std::size_t Utf8Prefix(std::string_view bytes) {
  const auto* begin = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = begin + bytes.size();
  for (const auto* p = SkipAscii(begin, end); p < end; p = SkipAscii(p, end)) {
    const std::size_t sequence = Utf8SequenceAt(p, end);
    if (sequence == 0) return static_cast<std::size_t>(p - begin);
    p += sequence;
  }
  return bytes.size();
}

// Past the line end at pos: "\r\n", "\r" or "\n".
std::size_t SkipLineEnd(std::string_view text, std::size_t pos) {
  if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') return pos + 2;
  return pos + 1;
}

// Finds the end of an unquoted field: the separator, CR or LF. Eight bytes
// are tested at a time, as a whole word, so that a long cell costs a few
// operations per word rather than a call per byte.
class FieldEndFinder {
 public:
  explicit FieldEndFinder(char separator)
      : ends_(FieldEnds(separator)),
        separator_(Repeated(static_cast<unsigned char>(separator))),
        cr_(Repeated('\r')),
        lf_(Repeated('\n')) {}

  // The first field end at or after pos, or the text's size.
  std::size_t Find(std::string_view text, std::size_t pos) const {
    const std::size_t size = text.size();
    while (size - pos >= 8) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + pos, 8);
      if (HasZeroByte(word ^ separator_) || HasZeroByte(word ^ cr_) || HasZeroByte(word ^ lf_)) break;
      pos += 8;
    }
    while (pos < size && !ends_[static_cast<unsigned char>(text[pos])]) ++pos;
    return pos;
  }

 private:
  static constexpr std::uint64_t Repeated(unsigned char byte) { return 0x0101010101010101ull * byte; }
  // Whether any of the eight bytes is zero (the classic bit trick: exact
  // about there being one, whatever the byte order).
  static constexpr bool HasZeroByte(std::uint64_t word) {
    return ((word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull) != 0;
  }

  std::array<bool, 256> ends_;
  std::uint64_t separator_, cr_, lf_;
};

// The line breaks inside a quoted field: "\r\n", "\r" or "\n" each count once.
std::size_t LineBreaks(std::string_view text) {
  std::size_t breaks = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++breaks;
  return breaks;
}

std::string OpenQuoteMessage(std::size_t line, std::size_t record) {
  return Tr("CSV: кавычка, открытая в строке {0}, не закрыта.", CsvLinePlace(line, record));
}

// The text as UTF-8 from UTF-16 of the given byte order, the two-byte mark
// already taken off.
std::string Utf16CsvAsUtf8(std::string_view bytes, bool bigEndian) {
  if (bytes.size() % 2 != 0) throw UserError(Tr("CSV: файл помечен как UTF-16, но обрезан посреди знака."));
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    const auto first = static_cast<unsigned char>(bytes[2 * i]);
    const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
    units[i] = static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
  }
  return Utf16ToUtf8(units);
}

}  // namespace

void AppendCsvField(std::string& out, std::string_view text, char separator) {
  if (!CsvNeedsQuotes(text, separator)) {
    out += text;
    return;
  }
  out += '"';
  for (std::size_t quote; (quote = text.find('"')) != std::string_view::npos; text.remove_prefix(quote + 1)) {
    out.append(text.data(), quote + 1);
    out += '"';
  }
  out += text;
  out += '"';
}

void AppendCsvLine(std::string& out, const CsvRow& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) out += ',';
    AppendCsvField(out, fields[i]);
  }
  out += '\n';
}

std::string CsvField(std::string_view text) {
  std::string field;
  AppendCsvField(field, text);
  return field;
}

std::string CsvLine(const CsvRow& fields) {
  std::string line;
  AppendCsvLine(line, fields);
  return line;
}

std::string CsvLinePlace(std::size_t line, std::size_t sheetRow) {
  std::string place = std::to_string(line);
  if (line != sheetRow) place += Tr(" файла (строка листа {0})", sheetRow);
  return place;
}

std::string_view CsvTextAsUtf8(std::string_view bytes, std::string& storage) {
  for (const bool bigEndian : {false, true}) {
    if (bytes.substr(0, 2) == (bigEndian ? std::string_view("\xFE\xFF") : std::string_view("\xFF\xFE"))) {
      storage = Utf16CsvAsUtf8(bytes.substr(2), bigEndian);
      return storage;
    }
  }
  if (bytes.substr(0, 3) == kUtf8Bom) {
    // The mark says UTF-8: bytes that are not are refused, never guessed at.
    const std::string_view text = bytes.substr(3);
    const std::size_t good = Utf8Prefix(text);
    if (good < text.size()) {
      const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(good), '\n');
      throw UserError(
          Tr("CSV: файл помечен как UTF-8, но в строке {0} есть байты не в кодировке UTF-8.", line));
    }
    return text;
  }
  if (Utf8Prefix(bytes) == bytes.size()) return bytes;
  storage = Cp1251ToUtf8(bytes);
  return storage;
}

namespace {

constexpr char kSeparators[] = {',', ';', '\t'};
constexpr std::size_t kSeparatorCount = sizeof kSeparators;
// The lines that must agree before fewer fields than columns are taken for
// a table whose last columns are empty.
constexpr std::size_t kLinesCompared = 16;

// The fields each candidate separator splits the first lines (outside
// quotes, empty lines skipped) into, line by line.
std::vector<std::array<std::size_t, kSeparatorCount>> FieldCounts(std::string_view utf8) {
  std::vector<std::array<std::size_t, kSeparatorCount>> lines;
  std::array<std::size_t, kSeparatorCount> separators{};
  bool quoted = false, empty = true;
  for (std::size_t i = 0; i <= utf8.size() && lines.size() < kLinesCompared; ++i) {
    const char c = i < utf8.size() ? utf8[i] : '\n';
    if (c == '"') quoted = !quoted;  // a doubled quote toggles twice
    if (quoted) continue;
    if (c == '\r' || c == '\n') {
      if (!empty) {
        for (std::size_t& count : separators) ++count;  // fields are separators + 1
        lines.push_back(separators);
      }
      separators = {};
      empty = true;
      continue;
    }
    empty = false;
    for (std::size_t k = 0; k < kSeparatorCount; ++k)
      if (c == kSeparators[k]) ++separators[k];
  }
  return lines;
}

// How many candidates pick(k) holds for, and the last of them.
template <typename Pick>
std::pair<std::size_t, char> Candidates(Pick pick) {
  std::pair<std::size_t, char> found{0, ','};
  for (std::size_t k = 0; k < kSeparatorCount; ++k)
    if (pick(k)) found = {found.first + 1, kSeparators[k]};
  return found;
}

}  // namespace

char DetectCsvSeparator(std::string_view utf8, std::size_t columns) {
  const auto lines = FieldCounts(utf8);
  if (lines.empty()) return ',';
  const auto exact = Candidates([&](std::size_t k) { return lines[0][k] == columns; });
  if (exact.first > 0) return exact.first == 1 ? exact.second : ',';
  // A spreadsheet program leaves out the last columns where every row has
  // them empty: for a table of known columns (not a sheet read whole), a
  // separator giving the same fewer fields on every line is that table's.
  if (columns >= kWidestSheet) return ',';
  const auto fewer = Candidates([&](std::size_t k) {
    const std::size_t fields = lines[0][k];
    return fields >= 2 && fields < columns &&
           std::all_of(lines.begin(), lines.end(), [&](const auto& line) { return line[k] == fields; });
  });
  return fewer.first == 1 ? fewer.second : ',';
}

void ParseCsv(std::string_view text, const CsvReading& how,
              const std::function<void(const CsvRow&)>& record) {
  ParseCsvLines(text, how, [&record](const CsvRow& row, std::size_t) { record(row); });
}

namespace {

// Reads a UTF-8 CSV text record by record, counting the file's lines.
class CsvParser {
 public:
  CsvParser(std::string_view text, const CsvReading& how)
      : text_(text), how_(how), fieldEnd_(how.separator) {}

  void Run(const CsvLineRecord& record) {
    std::size_t emptyLines = 0;  // not yet handed on: they are dropped at the end
    while (pos_ < text_.size()) {
      ++records_;
      if (text_[pos_] == '\r' || text_[pos_] == '\n') {
        PassLineEnd();
        ++emptyLines;
        continue;
      }
      for (; emptyLines > 0; --emptyLines) {
        row_.assign(1, std::string());
        record(row_, line_ - emptyLines);
      }
      const std::size_t recordLine = line_;
      ReadRecord(recordLine);
      record(row_, recordLine);
    }
  }

 private:
  // Reads the record at pos_ into row_, its fields past maxFields dropped,
  // and goes past its line end. Throws UserError for a quote left open, or
  // for a dropped field with text unless dropFurther.
  void ReadRecord(std::size_t recordLine) {
    std::size_t fields = 0;
    std::size_t lastFilled = 0;  // the last field not kept that holds text
    bool more = true;
    while (more) {
      const bool kept = fields < how_.maxFields;
      if (kept && fields == row_.size()) row_.emplace_back();
      std::string& cell = kept ? row_[fields] : dropped_;
      more = ReadField(cell, recordLine);
      ++fields;
      if (!kept && !cell.empty()) lastFilled = fields;
    }
    if (lastFilled > 0 && !how_.dropFurther)
      throw UserError(Tr("Строка {0}: полей {1}, а столбцов в таблице {2}.",
                         CsvLinePlace(recordLine, records_), lastFilled, how_.maxFields));
    row_.resize(std::min(fields, how_.maxFields));
  }

  // Reads the field at pos_ into cell; true when a separator follows it,
  // false at the end of its record (past the line end).
  bool ReadField(std::string& cell, std::size_t recordLine) {
    cell.clear();
    if (pos_ < text_.size() && text_[pos_] == '"') ReadQuoted(cell, recordLine);
    // Unquoted text, or what follows a closing quote, up to the field's end.
    const std::size_t start = pos_;
    pos_ = fieldEnd_.Find(text_, pos_);
    cell.append(text_.data() + start, pos_ - start);
    if (pos_ < text_.size() && text_[pos_] == how_.separator) {
      ++pos_;
      return true;
    }
    if (pos_ < text_.size()) PassLineEnd();
    return false;
  }

  // Reads the quoted text that starts at pos_ up to its closing quote, an
  // inner pair of quotes as one.
  void ReadQuoted(std::string& cell, std::size_t recordLine) {
    ++pos_;
    while (true) {
      const std::size_t quote = text_.find('"', pos_);
      if (quote == std::string_view::npos) throw UserError(OpenQuoteMessage(recordLine, records_));
      const std::string_view quoted = text_.substr(pos_, quote - pos_);
      line_ += LineBreaks(quoted);
      cell.append(quoted);
      pos_ = quote + 1;
      if (pos_ >= text_.size() || text_[pos_] != '"') return;
      cell += '"';
      ++pos_;
    }
  }

  void PassLineEnd() {
    pos_ = SkipLineEnd(text_, pos_);
    ++line_;
  }

  std::string_view text_;
  const CsvReading& how_;
  const FieldEndFinder fieldEnd_;
  std::size_t pos_ = 0;
  std::size_t records_ = 0;  // records begun, empty lines included
  std::size_t line_ = 1;     // of the file, at pos_
  CsvRow row_;
  std::string dropped_;  // the text of a field that is not kept
};

}  // namespace

void ParseCsvLines(std::string_view text, const CsvReading& how, const CsvLineRecord& record) {
  CsvParser(text, how).Run(record);
}

void ParseCsvFile(std::string_view bytes, std::size_t columns, bool dropFurther,
                  const std::function<void(const CsvRow&)>& record) {
  ParseCsvFileLines(bytes, columns, dropFurther, [&record](const CsvRow& row, std::size_t) { record(row); });
}

void ParseCsvFileLines(std::string_view bytes, std::size_t columns, bool dropFurther,
                       const CsvLineRecord& record) {
  std::string storage;
  const std::string_view text = CsvTextAsUtf8(bytes, storage);
  CsvReading how;
  how.separator = DetectCsvSeparator(text, columns);
  how.maxFields = columns;
  how.dropFurther = dropFurther;
  ParseCsvLines(text, how, record);
}

std::vector<CsvRow> ParseCsv(std::string_view text) {
  std::string storage;
  CsvReading how;
  how.maxFields = kWidestSheet;
  std::vector<CsvRow> rows;
  ParseCsv(CsvTextAsUtf8(text, storage), how, [&rows](const CsvRow& row) { rows.push_back(row); });
  return rows;
}

}  // namespace orvanel
