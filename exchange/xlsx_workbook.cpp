// .xlsx workbooks: written with libxlsxwriter, read with minizip and a pull
// reader of XML.
#include <unzip.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "cell_text.h"
#include "column_widths.h"
#include "shell/file_io.h"
#include "shell/user_error.h"
#include "tables/unicode.h"
#include "workbook_backends.h"
#include "xml_pull.h"

namespace orvanel {
namespace {

// The largest sheet the format allows.
constexpr std::size_t kMaxRows = LXW_ROW_MAX;
constexpr std::size_t kMaxColumns = LXW_COL_MAX;
constexpr std::size_t kMaxTextUnits = 32767;  // UTF-16 code units of one cell

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// True when text holds "_xHHHH_" at pos: the escape these files use for a
// UTF-16 code unit that XML cannot carry.
bool IsEscapeAt(std::string_view text, std::size_t pos) {
  return pos + 7 <= text.size() && text[pos] == '_' && text[pos + 1] == 'x' && IsHex(text[pos + 2]) &&
         IsHex(text[pos + 3]) && IsHex(text[pos + 4]) && IsHex(text[pos + 5]) && text[pos + 6] == '_';
}

// Characters XML cannot carry, and the carriage return, which XML readers
// turn into a line feed.
bool NeedsEscape(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 && c != '\t' && c != '\n';
}

void AppendEscape(std::string& out, unsigned unit) {
  static const char kHex[] = "0123456789ABCDEF";
  out += "_x";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
  out += '_';
}

// True when the '_' at pos would, as written, begin an escape: "x" and four
// hex digits follow, then '_' or a character written as an escape (which
// begins with '_').
bool BeginsEscape(std::string_view text, std::size_t pos) {
  if (pos + 6 >= text.size() || text[pos + 1] != 'x') return false;
  for (std::size_t k = pos + 2; k < pos + 6; ++k)
    if (!IsHex(text[k])) return false;
  return text[pos + 6] == '_' || NeedsEscape(text[pos + 6]);
}

// Writes text so that DecodeEscapes gives it back: a character XML cannot
// carry becomes "_xHHHH_", and a '_' that would begin such an escape in
// what is written becomes "_x005F_". out is reused.
void EncodeEscapes(std::string_view text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (NeedsEscape(c) || (c == '_' && BeginsEscape(text, i)))
      AppendEscape(out, static_cast<unsigned char>(c));
    else
      out += c;
  }
}

// Replaces every "_xHHHH_" by its code unit; consecutive escapes may form a
// surrogate pair.
std::string DecodeEscapes(std::string_view text) {
  if (text.find("_x") == std::string_view::npos) return std::string(text);
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (!IsEscapeAt(text, i)) {
      out += text[i++];
      continue;
    }
    std::u16string units;
    for (; IsEscapeAt(text, i); i += 7) {
      unsigned unit = 0;
      std::from_chars(text.data() + i + 2, text.data() + i + 6, unit, 16);
      units += static_cast<char16_t>(unit);
    }
    out += Utf16ToUtf8(units);
  }
  return out;
}

// ---- Writing ----

struct WorkbookFree {
  void operator()(lxw_workbook* book) const { lxw_workbook_free(book); }
};

std::string CellPlace(std::size_t row, std::size_t column) {
  return "строка " + std::to_string(row + 1) + ", столбец " + std::to_string(column + 1);
}

std::size_t Utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) ++units;  // a lead byte starts a character
    if ((byte & 0xF8) == 0xF0) ++units;  // one beyond the BMP takes two units
  }
  return units;
}

// Widths in libxlsxwriter's units: characters of the default font, whose
// digits are 7 pixels wide, with 5 pixels of padding.
double ColumnChars(int pixels) { return pixels <= 12 ? pixels / 12.0 : (pixels - 5) / 7.0; }

void WriteSheet(const std::string& path, const std::string& temporaryPath, const SheetSource& source) {
  lxw_workbook_options options{};
  // Rows go to a temporary file as they come and strings are written inline:
  // memory stays flat however large the sheet.
  options.constant_memory = LXW_TRUE;
  std::unique_ptr<lxw_workbook, WorkbookFree> book(workbook_new_opt(temporaryPath.c_str(), &options));
  lxw_worksheet* sheet = book ? workbook_add_worksheet(book.get(), nullptr) : nullptr;
  lxw_format* text = book ? workbook_add_format(book.get()) : nullptr;
  if (!sheet || !text) throw UserError("Не удалось записать файл «" + path + "».");
  format_set_num_format(text, "@");  // what a user types stays text

  const std::size_t columns = source.ColumnCount();
  for (std::size_t c = 0; c < columns; ++c) {
    const lxw_col_t column = static_cast<lxw_col_t>(c);
    worksheet_set_column(sheet, column, column, ColumnChars(SheetColumnPixels(source.ColumnPixels(c))), text);
  }
  std::string cell, escaped;
  for (std::size_t r = 0; r < source.RowCount(); ++r) {
    for (std::size_t c = 0; c < columns; ++c) {
      source.CellText(r, c, cell);
      if (cell.empty()) continue;
      if (Utf16Length(cell) > kMaxTextUnits)
        throw UserError("Файл «" + path + "» не записан: " + CellPlace(r, c) + " — текст длиннее " +
                        std::to_string(kMaxTextUnits) + " знаков не помещается в ячейку .xlsx.");
      EncodeEscapes(cell, escaped);
      const lxw_error error = worksheet_write_string(sheet, static_cast<lxw_row_t>(r),
                                                     static_cast<lxw_col_t>(c), escaped.c_str(), text);
      if (error == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
        throw UserError("Файл «" + path + "» не записан: " + CellPlace(r, c) +
                        " — с заменой управляющих знаков текст длиннее " + std::to_string(kMaxTextUnits) +
                        " знаков и не помещается в ячейку .xlsx.");
      if (error != LXW_NO_ERROR) throw UserError("Не удалось записать файл «" + path + "».");
    }
    source.RowWritten(r);
  }
  // workbook_close frees the workbook whatever it returns.
  if (workbook_close(book.release()) != LXW_NO_ERROR)
    throw UserError("Не удалось записать файл «" + path + "».");
}

// ---- Reading ----

// A zip archive in memory, read through minizip's file functions.
class MemoryArchive {
 public:
  explicit MemoryArchive(const Bytes& bytes) : bytes_(bytes) {}

  zlib_filefunc64_def Functions() {
    zlib_filefunc64_def functions{};
    functions.zopen64_file = [](voidpf opaque, const void*, int) -> voidpf { return opaque; };
    functions.zread_file = [](voidpf, voidpf stream, void* buffer, uLong size) -> uLong {
      auto& self = *static_cast<MemoryArchive*>(stream);
      const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(
          size, self.bytes_.size() - std::min<std::uint64_t>(self.pos_, self.bytes_.size())));
      if (count) std::memcpy(buffer, self.bytes_.data() + self.pos_, count);
      self.pos_ += count;
      return static_cast<uLong>(count);
    };
    functions.zwrite_file = [](voidpf, voidpf, const void*, uLong) -> uLong { return 0; };
    functions.ztell64_file = [](voidpf, voidpf stream) -> ZPOS64_T {
      return static_cast<MemoryArchive*>(stream)->pos_;
    };
    functions.zseek64_file = [](voidpf, voidpf stream, ZPOS64_T offset, int origin) -> long {
      auto& self = *static_cast<MemoryArchive*>(stream);
      ZPOS64_T base = 0;
      if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = self.pos_;
      else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = self.bytes_.size();
      else if (origin != ZLIB_FILEFUNC_SEEK_SET)
        return -1;
      if (offset > self.bytes_.size() - std::min<ZPOS64_T>(base, self.bytes_.size())) return -1;
      self.pos_ = base + offset;
      return 0;
    };
    functions.zclose_file = [](voidpf, voidpf) -> int { return 0; };
    functions.zerror_file = [](voidpf, voidpf) -> int { return 0; };
    functions.opaque = this;
    return functions;
  }

 private:
  const Bytes& bytes_;
  ZPOS64_T pos_ = 0;
};

// An open zip archive whose members are inflated whole, each within a limit.
class ZipReader {
 public:
  ZipReader(const Bytes& bytes, std::uint64_t inflateLimit) : archive_(bytes), limit_(inflateLimit) {
    zlib_filefunc64_def functions = archive_.Functions();
    file_ = unzOpen2_64("", &functions);
    if (!file_) throw UserError("не книга .xlsx или повреждён.");
  }
  ~ZipReader() { unzClose(file_); }
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  // The member's bytes; empty when the archive has no such member.
  std::optional<std::string> Read(const std::string& name) {
    constexpr int kNoCase = 2;  // part names of a package ignore letter case
    if (unzLocateFile(file_, name.c_str(), kNoCase) != UNZ_OK) return std::nullopt;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(file_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) Fail(name);
    if (info.uncompressed_size > limit_) TooLarge(name);
    if (unzOpenCurrentFile(file_) != UNZ_OK) Fail(name);
    std::string data;
    // What the entry says of its size is only a hint: it is never trusted past the limit.
    data.reserve(static_cast<std::size_t>(info.uncompressed_size));
    char chunk[65536];
    int got = 0;
    while ((got = unzReadCurrentFile(file_, chunk, sizeof chunk)) > 0) {
      if (static_cast<std::uint64_t>(got) > limit_ - data.size()) {
        unzCloseCurrentFile(file_);
        TooLarge(name);
      }
      data.append(chunk, static_cast<std::size_t>(got));
    }
    // Closing checks the CRC of what was read.
    if (unzCloseCurrentFile(file_) != UNZ_OK || got < 0) Fail(name);
    return data;
  }

  [[noreturn]] static void Fail(const std::string& part) {
    throw UserError("файл повреждён: не читается часть «" + part + "».");
  }

 private:
  [[noreturn]] void TooLarge(const std::string& part) const {
    throw UserError("часть «" + part + "» распаковывается в больше чем " + std::to_string(limit_ >> 20) +
                    " МБ; такая книга не читается.");
  }

  MemoryArchive archive_;
  std::uint64_t limit_;
  unzFile file_ = nullptr;
};

// The folder of a part name, with its trailing '/': "xl/" for "xl/workbook.xml".
std::string FolderOf(const std::string& part) {
  const auto slash = part.rfind('/');
  return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A relationship target as a part name: absolute targets start at the
// package root, others at the folder of the part that refers to them.
std::string ResolvePart(const std::string& folder, const std::string& target) {
  const std::string joined = !target.empty() && target[0] == '/' ? target.substr(1) : folder + target;
  std::vector<std::string> segments;
  std::size_t start = 0;
  while (start <= joined.size()) {
    auto end = joined.find('/', start);
    if (end == std::string::npos) end = joined.size();
    const std::string segment = joined.substr(start, end - start);
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    start = end + 1;
  }
  std::string part;
  for (const auto& segment : segments) part += (part.empty() ? "" : "/") + segment;
  return part;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// True when the open elements end with the given local names.
bool Inside(const std::vector<std::string_view>& open, std::initializer_list<std::string_view> path) {
  if (open.size() < path.size()) return false;
  return std::equal(path.begin(), path.end(), open.end() - static_cast<std::ptrdiff_t>(path.size()));
}

struct Relationship {
  std::string id, type, target;
};

class XlsxReader {
 public:
  XlsxReader(const Bytes& bytes, const SheetShape& shape, std::uint64_t inflateLimit)
      : shape_(shape), zip_(bytes, inflateLimit) {}

  SheetRows ReadFirstSheet() {
    const std::string workbookPart = FindWorkbookPart();
    const std::string relationId = FirstSheetRelation(workbookPart);
    if (relationId.empty()) throw UserError("в книге нет листов.");

    const std::string folder = FolderOf(workbookPart);
    std::string sheetPart, stringsPart = folder + "sharedStrings.xml";
    for (const auto& rel :
         Relationships(folder + "_rels/" + workbookPart.substr(folder.size()) + ".rels", true)) {
      if (rel.id == relationId) sheetPart = ResolvePart(folder, rel.target);
      if (EndsWith(rel.type, "/sharedStrings")) stringsPart = ResolvePart(folder, rel.target);
    }
    if (sheetPart.empty()) Corrupt("лист «" + relationId + "» не найден");

    if (const auto strings = zip_.Read(stringsPart)) ReadSharedStrings(stringsPart, *strings);
    const auto sheet = zip_.Read(sheetPart);
    if (!sheet) Corrupt("нет части «" + sheetPart + "»");
    return ReadCells(sheetPart, *sheet);
  }

 private:
  [[noreturn]] static void Corrupt(const std::string& what) {
    throw UserError("файл повреждён: " + what + ".");
  }

  // Runs read over the events of a part; a malformed part names itself.
  template <typename Read>
  static void Pull(const std::string& part, std::string_view xml, Read read) {
    try {
      XmlPull pull(xml);
      for (auto event = pull.Next(); event != XmlPull::Event::Done; event = pull.Next()) read(pull, event);
    } catch (const XmlError& error) {
      Corrupt("часть «" + part + "» — " + error.what());
    }
  }

  std::vector<Relationship> Relationships(const std::string& part, bool required) {
    std::vector<Relationship> relationships;
    const auto data = zip_.Read(part);
    if (!data) {
      if (required) Corrupt("нет части «" + part + "»");
      return relationships;
    }
    Pull(part, *data, [&](const XmlPull& pull, XmlPull::Event event) {
      if (event != XmlPull::Event::Start || pull.Name() != "Relationship") return;
      Relationship rel;
      pull.Attribute("Id", rel.id);
      pull.Attribute("Type", rel.type);
      pull.Attribute("Target", rel.target);
      relationships.push_back(std::move(rel));
    });
    return relationships;
  }

  // The part named by the package's officeDocument relationship.
  std::string FindWorkbookPart() {
    for (const auto& rel : Relationships("_rels/.rels", false))
      if (EndsWith(rel.type, "/officeDocument")) return ResolvePart("", rel.target);
    return "xl/workbook.xml";
  }

  // The r:id of the workbook's first <sheet>.
  std::string FirstSheetRelation(const std::string& workbookPart) {
    const auto data = zip_.Read(workbookPart);
    if (!data) Corrupt("нет части «" + workbookPart + "»");
    std::string id;
    bool found = false;
    Pull(workbookPart, *data, [&](const XmlPull& pull, XmlPull::Event event) {
      if (found || event != XmlPull::Event::Start || !Inside(pull.Open(), {"sheets", "sheet"})) return;
      found = true;
      pull.Attribute("id", id, true);
    });
    return id;
  }

  // A shared or inline string: plain <t>, or rich text whose <r> runs each
  // hold a <t>. Phonetic runs (<rPh>) are not part of the text.
  static bool InStringText(const std::vector<std::string_view>& open, std::string_view item) {
    return Inside(open, {item, "t"}) || Inside(open, {item, "r", "t"});
  }

  void ReadSharedStrings(const std::string& part, const std::string& xml) {
    std::string text;
    Pull(part, xml, [&](const XmlPull& pull, XmlPull::Event event) {
      if (event == XmlPull::Event::Text && InStringText(pull.Open(), "si")) text += pull.Text();
      if (event == XmlPull::Event::End && pull.Name() == "si" && Inside(pull.Open(), {"sst"})) {
        strings_.push_back(DecodeEscapes(text));
        text.clear();
      }
    });
  }

  // A 1-based number of at most limit, as in "12" or the row part of "B12".
  static std::size_t Index(std::string_view digits, std::size_t limit) {
    std::size_t number = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size() || number == 0 ||
        number > limit)
      Corrupt("неверный адрес ячейки «" + std::string(digits) + "»");
    return number - 1;
  }

  // The cell being read: its place, type and what its elements held.
  struct Cell {
    std::size_t row = 0, column = 0;
    std::string type, value, inlineText;
  };

  SheetRows ReadCells(const std::string& part, const std::string& xml) {
    SheetBuilder cells(shape_, kMaxRows, xml.size());
    std::size_t row = 0, column = 0;
    bool firstRow = true, firstCell = true;
    Cell cell;
    std::string attribute;
    Pull(part, xml, [&](const XmlPull& pull, XmlPull::Event event) {
      const auto& open = pull.Open();
      if (event == XmlPull::Event::Start && Inside(open, {"sheetData", "row"})) {
        row = pull.Attribute("r", attribute) ? Index(attribute, kMaxRows) : (firstRow ? 0 : row + 1);
        firstRow = false;
        firstCell = true;
        column = 0;
      } else if (event == XmlPull::Event::Start && Inside(open, {"sheetData", "row", "c"})) {
        if (pull.Attribute("r", attribute)) {
          PlaceOf(attribute, row, column);
        } else if (!firstCell && ++column >= kMaxColumns) {
          Corrupt("в строке больше " + std::to_string(kMaxColumns) + " ячеек");
        }
        firstCell = false;
        cell.row = row;
        cell.column = column;
        if (!pull.Attribute("t", cell.type)) cell.type.clear();
        cell.value.clear();
        cell.inlineText.clear();
      } else if (event == XmlPull::Event::Text) {
        if (Inside(open, {"row", "c", "v"}))
          cell.value += pull.Text();
        else if (Inside(open, {"c", "is", "t"}) || Inside(open, {"c", "is", "r", "t"}))
          cell.inlineText += pull.Text();
      } else if (event == XmlPull::Event::End && pull.Name() == "c" && Inside(open, {"sheetData", "row"})) {
        cells.Put(cell.row, cell.column, CellText(cell));
      }
    });
    return cells.Take();
  }

  // Sets column (and row, when given) from an address such as "B12".
  static void PlaceOf(std::string_view address, std::size_t& row, std::size_t& column) {
    std::size_t letters = 0, number = 0;
    for (; letters < address.size() && std::isalpha(static_cast<unsigned char>(address[letters]));
         ++letters) {
      number = number * 26 + static_cast<std::size_t>(std::toupper(address[letters]) - 'A' + 1);
      if (number > kMaxColumns) Corrupt("неверный адрес ячейки «" + std::string(address) + "»");
    }
    if (letters == 0) Corrupt("неверный адрес ячейки «" + std::string(address) + "»");
    column = number - 1;
    if (letters < address.size()) row = Index(address.substr(letters), kMaxRows);
  }

  std::string CellText(const Cell& cell) const {
    const std::string& type = cell.type;
    if (type == "inlineStr") return DecodeEscapes(cell.inlineText);
    const std::string& value = cell.value;
    if (type == "s") {
      std::size_t index = 0;
      const auto result = std::from_chars(value.data(), value.data() + value.size(), index);
      if (result.ec != std::errc() || index >= strings_.size())
        Corrupt("нет общей строки номер «" + value + "»");
      return strings_[index];
    }
    if (type == "str") return DecodeEscapes(value);
    if (!type.empty() && type != "n") return value;  // b (0 or 1), e (error), d (ISO date)
    double number = 0;
    const auto result = std::from_chars(value.data(), value.data() + value.size(), number);
    if (result.ec != std::errc() || result.ptr != value.data() + value.size()) return value;
    return NumberText(number);
  }

  SheetShape shape_;
  ZipReader zip_;
  std::vector<std::string> strings_;
};

}  // namespace

void WriteXlsx(const std::string& path, const SheetSource& source) {
  // Refused before anything is written or converted.
  if (source.RowCount() > kMaxRows)
    throw UserError("Файл «" + path + "» не записан: в книге .xlsx не больше " + std::to_string(kMaxRows) +
                    " строк.");
  if (source.ColumnCount() > kMaxColumns)
    throw UserError("Файл «" + path + "» не записан: в книге .xlsx не больше " + std::to_string(kMaxColumns) +
                    " столбцов, а в таблице их " + std::to_string(source.ColumnCount()) + ".");
  WriteFileThrough(path, [&](const std::string& temporaryPath) { WriteSheet(path, temporaryPath, source); });
}

SheetRows ReadXlsxBytes(const Bytes& file, const SheetShape& shape, std::uint64_t inflateLimit) {
  return XlsxReader(file, shape, inflateLimit).ReadFirstSheet();
}

}  // namespace orvanel
