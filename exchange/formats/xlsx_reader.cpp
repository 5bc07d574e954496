// .xlsx workbooks: written with libxlsxwriter, read with minizip and libexpat
// as a stream, the parts never inflated whole.
#include <unzip.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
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
#include "xml_stream.h"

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

// Why libxlsxwriter could not finish a workbook, as the end of a message.
std::string WriteFailure(lxw_error error) {
  if (error == LXW_ERROR_MEMORY_MALLOC_FAILED) return "не хватает памяти";
  return "ошибка записи (возможно, на диске нет места)";
}

void WriteSheet(const std::string& path, const std::string& temporaryPath, const SheetSource& source) {
  // The temporary file is made here first, so that a folder the user may not
  // write into is reported with its reason rather than by libxlsxwriter.
  errno = 0;
  if (!std::ofstream(std::filesystem::u8path(temporaryPath), std::ios::binary | std::ios::trunc))
    throw std::system_error(LastError());
  lxw_workbook_options options{};
  // Rows go to a temporary file as they come and strings are written inline:
  // memory stays flat however large the sheet.
  options.constant_memory = LXW_TRUE;
  std::unique_ptr<lxw_workbook, WorkbookFree> book(workbook_new_opt(temporaryPath.c_str(), &options));
  lxw_worksheet* sheet = book ? workbook_add_worksheet(book.get(), nullptr) : nullptr;
  lxw_format* text = book ? workbook_add_format(book.get()) : nullptr;
  if (!sheet || !text)
    throw UserError("Не удалось записать файл «" + path +
                    "»: " + WriteFailure(LXW_ERROR_MEMORY_MALLOC_FAILED) + ".");
  format_set_num_format_index(text, 49);  // the built-in "@": what a user types stays text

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
      if (error != LXW_NO_ERROR)
        throw UserError("Не удалось записать файл «" + path + "»: " + WriteFailure(error) + ".");
    }
    source.RowWritten(r);
  }
  // workbook_close frees the workbook whatever it returns.
  const lxw_error closed = workbook_close(book.release());
  if (closed != LXW_NO_ERROR)
    throw UserError("Не удалось записать файл «" + path + "»: " + WriteFailure(closed) + ".");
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

// An open zip archive whose members are inflated piece by piece, each within
// a limit.
class ZipReader {
 public:
  ZipReader(const Bytes& bytes, std::uint64_t inflateLimit) : archive_(bytes), limit_(inflateLimit) {
    zlib_filefunc64_def functions = archive_.Functions();
    file_ = unzOpen2_64("", &functions);
    if (!file_) throw UserError("не книга .xlsx или повреждён.");
  }
  ~ZipReader() { unzClose(file_); }  // closes a member left open too
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  // Hands the member's bytes to sink(data, size, done) as they are
  // inflated, then once with done set; false when there is no such member.
  template <typename Sink>
  bool Inflate(const std::string& name, Sink sink) {
    constexpr int kNoCase = 2;  // part names of a package ignore letter case
    if (unzLocateFile(file_, name.c_str(), kNoCase) != UNZ_OK) return false;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(file_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) Fail(name);
    // What the entry says of its size is only a hint, never trusted past the limit.
    if (info.uncompressed_size > limit_) TooLarge(name);
    if (unzOpenCurrentFile(file_) != UNZ_OK) Fail(name);
    std::vector<char> chunk(std::size_t{1} << 16);
    std::uint64_t inflated = 0;
    int got = 0;
    while ((got = unzReadCurrentFile(file_, chunk.data(), static_cast<unsigned>(chunk.size()))) > 0) {
      if (static_cast<std::uint64_t>(got) > limit_ - inflated) TooLarge(name);
      inflated += static_cast<std::uint64_t>(got);
      sink(chunk.data(), static_cast<std::size_t>(got), false);
    }
    // Closing checks the CRC of what was read.
    if (got < 0 || unzCloseCurrentFile(file_) != UNZ_OK) Fail(name);
    sink(chunk.data(), 0, true);
    return true;
  }

  // The names of every member, in the archive's order.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int status = unzGoToFirstFile(file_); status == UNZ_OK; status = unzGoToNextFile(file_)) {
      unz_file_info64 info{};
      char name[1024];
      if (unzGetCurrentFileInfo64(file_, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
        Fail("?");
      names.emplace_back(name);
    }
    return names;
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

[[noreturn]] void Corrupt(const std::string& what) { throw UserError("файл повреждён: " + what + "."); }

struct Relationship {
  std::string id, type, target;
};

class RelationshipsHandler final : public XmlHandler {
 public:
  std::vector<Relationship> relationships;

  void Start(const XmlStream&, const XmlTag& tag) override {
    if (tag.Name() != "Relationship") return;
    Relationship rel;
    tag.Attribute("Id", rel.id);
    tag.Attribute("Type", rel.type);
    tag.Attribute("Target", rel.target);
    relationships.push_back(std::move(rel));
  }
};

// The r:id of the workbook's first <sheet>.
class FirstSheetHandler final : public XmlHandler {
 public:
  std::string id;

  void Start(const XmlStream& xml, const XmlTag& tag) override {
    if (found_ || !xml.Inside({"sheets", "sheet"})) return;
    found_ = true;
    tag.Attribute("id", id, true);
  }

 private:
  bool found_ = false;
};

// A shared or inline string: plain <t>, or rich text whose <r> runs each
// hold a <t>. Phonetic runs (<rPh>) are not part of the text.
bool InStringText(const XmlStream& xml, std::string_view item) {
  return xml.Inside({item, "t"}) || xml.Inside({item, "r", "t"});
}

// The shared strings, decoded, end to end in one buffer: a table of many
// short strings costs little more than their characters.
class SharedStrings final : public XmlHandler {
 public:
  std::size_t size() const { return ends_.size(); }
  std::string_view operator[](std::size_t index) const {
    const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(text_).substr(begin, ends_[index] - begin);
  }

  void Text(const XmlStream& xml, std::string_view text) override {
    if (InStringText(xml, "si")) item_ += text;
  }
  void End(const XmlStream& xml, std::string_view name) override {
    if (name != "si" || !xml.Inside({"sst", "si"})) return;
    text_ += DecodeEscapes(item_);
    ends_.push_back(text_.size());
    item_.clear();
  }

 private:
  std::string text_;
  std::vector<std::size_t> ends_;
  std::string item_;
};

// The cells of a sheet part, put into rows as they are met.
class CellsHandler final : public XmlHandler {
 public:
  CellsHandler(const SheetShape& shape, const SharedStrings& strings)
      : strings_(strings), cells_(shape, kMaxRows, 0) {}

  // The sheet's bytes read so far, which bound the memory its cells may take.
  void SetBytesRead(std::size_t bytes) { cells_.SetSheetBytes(bytes); }
  SheetRows Take() { return cells_.Take(); }

  void Start(const XmlStream& xml, const XmlTag& tag) override {
    if (xml.Inside({"sheetData", "row"})) {
      row_ = tag.Attribute("r", attribute_) ? Index(attribute_, kMaxRows) : (firstRow_ ? 0 : row_ + 1);
      if (row_ >= kMaxRows) Corrupt("в листе больше " + std::to_string(kMaxRows) + " строк");
      firstRow_ = false;
      firstCell_ = true;
      column_ = 0;
    } else if (xml.Inside({"sheetData", "row", "c"})) {
      if (tag.Attribute("r", attribute_)) {
        PlaceOf(attribute_, row_, column_);
      } else if (!firstCell_ && ++column_ >= kMaxColumns) {
        Corrupt("в строке больше " + std::to_string(kMaxColumns) + " ячеек");
      }
      firstCell_ = false;
      if (!tag.Attribute("t", type_)) type_.clear();
      value_.clear();
      inlineText_.clear();
    }
  }

  void Text(const XmlStream& xml, std::string_view text) override {
    if (xml.Inside({"row", "c", "v"}))
      value_ += text;
    else if (xml.Inside({"c", "is", "t"}) || xml.Inside({"c", "is", "r", "t"}))
      inlineText_ += text;
  }

  void End(const XmlStream& xml, std::string_view name) override {
    if (name == "c" && xml.Inside({"sheetData", "row", "c"})) cells_.Put(row_, column_, CellText());
  }

 private:
  // A 1-based number of at most limit, as in "12" or the row part of "B12".
  static std::size_t Index(std::string_view digits, std::size_t limit) {
    std::size_t number = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size() || number == 0 ||
        number > limit)
      Corrupt("неверный адрес ячейки «" + std::string(digits) + "»");
    return number - 1;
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

  std::string CellText() const {
    if (type_ == "inlineStr") return DecodeEscapes(inlineText_);
    if (type_ == "s") {
      std::size_t index = 0;
      const auto result = std::from_chars(value_.data(), value_.data() + value_.size(), index);
      if (result.ec != std::errc() || index >= strings_.size())
        Corrupt("нет общей строки номер «" + value_ + "»");
      return std::string(strings_[index]);
    }
    if (type_ == "str") return DecodeEscapes(value_);
    if (!type_.empty() && type_ != "n") return value_;  // b (0 or 1), e (error), d (ISO date)
    double number = 0;
    const auto result = std::from_chars(value_.data(), value_.data() + value_.size(), number);
    if (result.ec != std::errc() || result.ptr != value_.data() + value_.size()) return value_;
    return NumberText(number);
  }

  const SharedStrings& strings_;
  SheetBuilder cells_;
  std::size_t row_ = 0, column_ = 0;
  bool firstRow_ = true, firstCell_ = true;
  std::string attribute_, type_, value_, inlineText_;
};

class XlsxReader {
 public:
  XlsxReader(const Bytes& bytes, const SheetShape& shape, std::uint64_t inflateLimit)
      : shape_(shape), zip_(bytes, inflateLimit) {}

  SheetRows ReadFirstSheet() {
    const std::string workbookPart = FindWorkbookPart();
    FirstSheetHandler firstSheet;
    if (!Parse(workbookPart, firstSheet)) Corrupt("нет части «" + workbookPart + "»");
    if (firstSheet.id.empty()) throw UserError("в книге нет листов.");

    const std::string folder = FolderOf(workbookPart);
    const std::string relsPart = folder + "_rels/" + workbookPart.substr(folder.size()) + ".rels";
    RelationshipsHandler rels;
    if (!Parse(relsPart, rels)) Corrupt("нет части «" + relsPart + "»");
    std::string sheetPart, stringsPart = folder + "sharedStrings.xml";
    for (const auto& rel : rels.relationships) {
      if (rel.id == firstSheet.id) sheetPart = ResolvePart(folder, rel.target);
      if (EndsWith(rel.type, "/sharedStrings")) stringsPart = ResolvePart(folder, rel.target);
    }
    if (sheetPart.empty()) Corrupt("лист «" + firstSheet.id + "» не найден");

    SharedStrings strings;
    Parse(stringsPart, strings);
    CellsHandler cells(shape_, strings);
    std::size_t read = 0;
    if (!Parse(sheetPart, cells, [&](std::size_t size) { cells.SetBytesRead(read += size); }))
      Corrupt("нет части «" + sheetPart + "»");
    return cells.Take();
  }

 private:
  // Streams a part through handler, telling counted of the size of each
  // piece before it is parsed; false when the package has no such part. A
  // malformed part names itself.
  template <typename Count = void (*)(std::size_t)>
  bool Parse(
      const std::string& part, XmlHandler& handler, Count counted = [](std::size_t) {}) {
    XmlStream xml(handler);
    try {
      return zip_.Inflate(part, [&](const char* data, std::size_t size, bool done) {
        counted(size);
        xml.Feed(data, size, done);
      });
    } catch (const XmlError& error) {
      Corrupt("часть «" + part + "» — " + error.what());
    }
  }

  // The part named by the package's officeDocument relationship.
  std::string FindWorkbookPart() {
    RelationshipsHandler rels;
    Parse("_rels/.rels", rels);
    for (const auto& rel : rels.relationships)
      if (EndsWith(rel.type, "/officeDocument")) return ResolvePart("", rel.target);
    return "xl/workbook.xml";
  }

  SheetShape shape_;
  ZipReader zip_;
};

// libxlsxwriter keeps each part in a temporary file of its own and does not
// check its writes to them, so that a full disk there gives a workbook with
// parts cut short while workbook_close reports success. Every XML part of
// the written file is parsed once more: a part cut anywhere is no longer
// well-formed.
void CheckWrittenParts(const std::string& path, const std::string& written) {
  std::string broken;
  try {
    const Bytes file = ReadWholeFile(written);
    ZipReader zip(file, kXlsxPartLimit);
    XmlHandler ignored;
    for (const std::string& name : zip.Names()) {
      if (!EndsWith(name, ".xml") && !EndsWith(name, ".rels")) continue;
      broken = name;
      XmlStream xml(ignored);
      zip.Inflate(name, [&](const char* data, std::size_t size, bool done) { xml.Feed(data, size, done); });
      broken.clear();
    }
  } catch (const UserError&) {
    if (broken.empty()) broken = "?";
  }
  if (!broken.empty())
    throw UserError("Не удалось записать файл «" + path + "»: часть книги «" + broken +
                    "» записана не полностью (возможно, на диске нет места).");
}

}  // namespace

void WriteXlsx(const std::string& path, const SheetSource& source) {
  // Refused before anything is written or converted.
  if (source.RowCount() > kMaxRows)
    throw UserError("Файл «" + path + "» не записан: в книге .xlsx не больше " + std::to_string(kMaxRows) +
                    " строк.");
  if (source.ColumnCount() > kMaxColumns)
    throw UserError("Файл «" + path + "» не записан: в книге .xlsx не больше " + std::to_string(kMaxColumns) +
                    " столбцов, а в таблице их " + std::to_string(source.ColumnCount()) + ".");
  WriteFileThrough(path, [&](const std::string& temporaryPath) {
    WriteSheet(path, temporaryPath, source);
    CheckWrittenParts(path, temporaryPath);
  });
}

SheetRows ReadXlsxBytes(const Bytes& file, const SheetShape& shape, std::uint64_t inflateLimit) {
  return XlsxReader(file, shape, inflateLimit).ReadFirstSheet();
}

}  // namespace orvanel
