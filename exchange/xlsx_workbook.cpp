// .xlsx workbooks: written with libxlsxwriter, read with minizip and pugixml.
#include <unzip.h>
#include <xlsxwriter.h>

#include <cctype>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string_view>
#include <system_error>
#include <vector>

#include "cell_text.h"
#include "shell/file_io.h"
#include "shell/user_error.h"
#include "tables/unicode.h"
#include "workbook_backends.h"

namespace orvanel {
namespace fs = std::filesystem;
namespace {

// The largest sheet the format allows.
constexpr std::size_t kMaxRows = LXW_ROW_MAX;
constexpr std::size_t kMaxColumns = LXW_COL_MAX;

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// True when text holds "_xHHHH_" at pos: the escape these files use for a
// UTF-16 code unit that XML cannot carry.
bool IsEscapeAt(std::string_view text, std::size_t pos) {
  return pos + 7 <= text.size() && text[pos] == '_' && text[pos + 1] == 'x' && IsHex(text[pos + 2]) &&
         IsHex(text[pos + 3]) && IsHex(text[pos + 4]) && IsHex(text[pos + 5]) && text[pos + 6] == '_';
}

// libxlsxwriter escapes control characters as "_xHHHH_" but leaves such a
// sequence typed by the user as it is; escaping its '_' as "_x005F_" lets a
// reader tell the two apart.
std::string EscapeLiteralEscapes(const std::string& text) {
  if (text.find("_x") == std::string::npos) return text;
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsEscapeAt(text, i)) out += "_x005F";
    out += text[i];
  }
  return out;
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

// ---- Reading ----

// An open zip archive whose members are read whole.
class ZipReader {
 public:
  explicit ZipReader(const std::string& path) : path_(path), file_(unzOpen64(path.c_str())) {
    if (file_) return;
    std::error_code ec;
    if (!fs::exists(fs::u8path(path), ec))
      throw UserError("Не удалось открыть файл «" + path + "» для чтения.");
    throw UserError("Файл «" + path + "» — не книга .xlsx или повреждён.");
  }
  ~ZipReader() { unzClose(file_); }
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  // The member's bytes; empty when the archive has no such member.
  std::optional<std::string> Read(const std::string& name) {
    constexpr int kNoCase = 2;  // part names of a package ignore letter case
    if (unzLocateFile(file_, name.c_str(), kNoCase) != UNZ_OK) return std::nullopt;
    if (unzOpenCurrentFile(file_) != UNZ_OK) Fail(name);
    std::string data;
    char chunk[65536];
    int got = 0;
    while ((got = unzReadCurrentFile(file_, chunk, sizeof chunk)) > 0)
      data.append(chunk, static_cast<std::size_t>(got));
    // Closing checks the CRC of what was read.
    if (unzCloseCurrentFile(file_) != UNZ_OK || got < 0) Fail(name);
    return data;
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

  [[noreturn]] void Fail(const std::string& part) const {
    throw UserError("Файл «" + path_ + "» повреждён: не читается часть «" + part + "».");
  }

 private:
  std::string path_;
  unzFile file_;
};

const char* LocalName(const char* name) {
  const char* colon = std::strrchr(name, ':');
  return colon ? colon + 1 : name;
}

// Elements are matched by local name, whatever namespace prefix a producer chose.
bool Named(const pugi::xml_node& node, const char* local) {
  return node.type() == pugi::node_element && std::strcmp(LocalName(node.name()), local) == 0;
}

pugi::xml_node Child(const pugi::xml_node& node, const char* local) {
  for (const auto& child : node.children())
    if (Named(child, local)) return child;
  return {};
}

// The text of an element: all its character data, CDATA included.
std::string TextOf(const pugi::xml_node& node) {
  std::string text;
  for (const auto& child : node.children())
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
  return text;
}

// A shared or inline string: plain <t>, or rich text whose <r> runs each
// hold a <t>. Phonetic runs (<rPh>) are not part of the text.
std::string StringItemText(const pugi::xml_node& item) {
  std::string text;
  for (const auto& child : item.children()) {
    if (Named(child, "t")) {
      text += TextOf(child);
    } else if (Named(child, "r")) {
      for (const auto& part : child.children())
        if (Named(part, "t")) text += TextOf(part);
    }
  }
  return DecodeEscapes(text);
}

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

class XlsxReader {
 public:
  explicit XlsxReader(const std::string& path) : path_(path), zip_(path) {}

  SheetRows ReadFirstSheet() {
    const std::string workbookPart = FindWorkbookPart();
    const auto workbookXml = Parse(workbookPart, true);
    const auto sheet = Child(Child(workbookXml->document_element(), "sheets"), "sheet");
    std::string relationId;
    for (const auto& attribute : sheet.attributes()) {
      // r:id, the only prefixed "id" of <sheet>.
      if (std::strchr(attribute.name(), ':') && std::strcmp(LocalName(attribute.name()), "id") == 0)
        relationId = attribute.value();
    }
    if (relationId.empty()) throw UserError("В книге «" + path_ + "» нет листов.");

    const std::string folder = FolderOf(workbookPart);
    const std::string relsPart = folder + "_rels/" + workbookPart.substr(folder.size()) + ".rels";
    const auto rels = Parse(relsPart, true);
    std::string sheetPart, stringsPart = folder + "sharedStrings.xml";
    for (const auto& rel : rels->document_element().children()) {
      if (!Named(rel, "Relationship")) continue;
      const std::string target = rel.attribute("Target").value();
      if (relationId == rel.attribute("Id").value()) sheetPart = ResolvePart(folder, target);
      if (EndsWith(rel.attribute("Type").value(), "/sharedStrings"))
        stringsPart = ResolvePart(folder, target);
    }
    if (sheetPart.empty()) Corrupt("лист «" + relationId + "» не найден");

    if (const auto strings = Parse(stringsPart, false)) ReadSharedStrings(*strings);
    const auto sheetXml = Parse(sheetPart, true);
    return ReadCells(Child(sheetXml->document_element(), "sheetData"));
  }

 private:
  [[noreturn]] void Corrupt(const std::string& what) const {
    throw UserError("Файл «" + path_ + "» повреждён: " + what + ".");
  }

  // The part named by the package's officeDocument relationship.
  std::string FindWorkbookPart() {
    if (const auto rels = Parse("_rels/.rels", false)) {
      for (const auto& rel : rels->document_element().children())
        if (Named(rel, "Relationship") && EndsWith(rel.attribute("Type").value(), "/officeDocument"))
          return ResolvePart("", rel.attribute("Target").value());
    }
    return "xl/workbook.xml";
  }

  // The part as XML; empty when it is absent and not required.
  std::unique_ptr<pugi::xml_document> Parse(const std::string& part, bool required) {
    const auto data = zip_.Read(part);
    if (!data) {
      if (required) Corrupt("нет части «" + part + "»");
      return nullptr;
    }
    auto document = std::make_unique<pugi::xml_document>();
    // Keeping whitespace-only character data keeps cells that hold only spaces.
    const auto parsed =
        document->load_buffer(data->data(), data->size(), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!parsed) Corrupt("часть «" + part + "» — не XML (" + parsed.description() + ")");
    return document;
  }

  void ReadSharedStrings(const pugi::xml_document& document) {
    for (const auto& item : document.document_element().children())
      if (Named(item, "si")) strings_.push_back(StringItemText(item));
  }

  // A 1-based number of at most limit, as in "12" or the row part of "B12".
  std::size_t Index(std::string_view digits, std::size_t limit) const {
    std::size_t number = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size() || number == 0 ||
        number > limit)
      Corrupt("неверный адрес ячейки «" + std::string(digits) + "»");
    return number - 1;
  }

  SheetRows ReadCells(const pugi::xml_node& sheetData) const {
    SheetRows rows;
    std::size_t row = 0;
    bool first = true;
    for (const auto& rowNode : sheetData.children()) {
      if (!Named(rowNode, "row")) continue;
      const auto rowNumber = rowNode.attribute("r");
      row = rowNumber ? Index(rowNumber.value(), kMaxRows) : (first ? 0 : row + 1);
      first = false;
      std::size_t column = 0;
      bool firstCell = true;
      for (const auto& cell : rowNode.children()) {
        if (!Named(cell, "c")) continue;
        if (const auto ref = cell.attribute("r")) {
          const std::string_view text = ref.value();
          std::size_t letters = 0, number = 0;
          for (; letters < text.size() && std::isalpha(static_cast<unsigned char>(text[letters]));
               ++letters) {
            number = number * 26 + static_cast<std::size_t>(std::toupper(text[letters]) - 'A' + 1);
            if (number > kMaxColumns) Corrupt("неверный адрес ячейки «" + std::string(text) + "»");
          }
          if (letters == 0) Corrupt("неверный адрес ячейки «" + std::string(text) + "»");
          column = number - 1;
          if (letters < text.size()) row = Index(text.substr(letters), kMaxRows);
        } else if (!firstCell) {
          if (++column >= kMaxColumns) Corrupt("в строке больше " + std::to_string(kMaxColumns) + " ячеек");
        }
        firstCell = false;
        PutCell(rows, row, column, CellText(cell));
      }
    }
    return rows;
  }

  std::string CellText(const pugi::xml_node& cell) const {
    const std::string type = cell.attribute("t").value();
    if (type == "inlineStr") return StringItemText(Child(cell, "is"));
    const std::string value = TextOf(Child(cell, "v"));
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

  std::string path_;
  ZipReader zip_;
  std::vector<std::string> strings_;
};

// Why libxlsxwriter could not finish a workbook, as the end of a message.
std::string WriteFailure(lxw_error error) {
  if (error == LXW_ERROR_MEMORY_MALLOC_FAILED) return "не хватает памяти";
  return "ошибка записи (возможно, на диске нет места)";
}

// libxlsxwriter keeps each part in a temporary file of its own and does not
// check its writes to them, so that a full disk there gives a workbook with
// parts cut short while workbook_close reports success. Every XML part of
// the written file is parsed once more: a part cut anywhere is no longer
// well-formed.
void CheckWrittenParts(const std::string& path, const std::string& written) {
  std::string broken;
  try {
    ZipReader zip(written);
    for (const std::string& name : zip.Names()) {
      if (!EndsWith(name, ".xml") && !EndsWith(name, ".rels")) continue;
      const auto data = zip.Read(name);
      pugi::xml_document document;
      if (!data || !document.load_buffer(data->data(), data->size(), pugi::parse_minimal)) {
        broken = name;
        break;
      }
    }
  } catch (const UserError&) {
    broken = "?";
  }
  if (!broken.empty())
    throw UserError("Не удалось записать файл «" + path + "»: часть книги «" + broken +
                    "» записана не полностью (возможно, на диске нет места).");
}

}  // namespace

void WriteXlsx(const std::string& path, const SheetRows& rows) {
  if (rows.size() > kMaxRows)
    throw UserError("Файл «" + path + "» не записан: в книге .xlsx не больше " + std::to_string(kMaxRows) +
                    " строк.");
  // libxlsxwriter writes the whole file at close, into the temporary file of
  // the common save.
  WriteFileThrough(path, [&](const std::string& temporaryPath) {
    std::unique_ptr<lxw_workbook, WorkbookFree> book(workbook_new(temporaryPath.c_str()));
    lxw_worksheet* sheet = book ? workbook_add_worksheet(book.get(), nullptr) : nullptr;
    if (!sheet)
      throw UserError("Не удалось записать файл «" + path +
                      "»: " + WriteFailure(LXW_ERROR_MEMORY_MALLOC_FAILED) + ".");
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (rows[r].size() > kMaxColumns)
        throw UserError("Файл «" + path + "» не записан: в строке " + std::to_string(r + 1) + " больше " +
                        std::to_string(kMaxColumns) + " столбцов, а столько книга .xlsx не вмещает.");
      for (std::size_t c = 0; c < rows[r].size(); ++c) {
        if (rows[r][c].empty()) continue;
        const lxw_error error =
            worksheet_write_string(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c),
                                   EscapeLiteralEscapes(rows[r][c]).c_str(), nullptr);
        if (error == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
          throw UserError("Файл «" + path + "» не записан: " + CellPlace(r, c) +
                          " — текст длиннее 32767 знаков не помещается в ячейку .xlsx.");
        if (error != LXW_NO_ERROR)
          throw UserError("Не удалось записать файл «" + path + "»: " + WriteFailure(error) + ".");
      }
    }
    // workbook_close frees the workbook whatever it returns.
    const lxw_error closed = workbook_close(book.release());
    if (closed != LXW_NO_ERROR)
      throw UserError("Не удалось записать файл «" + path + "»: " + WriteFailure(closed) + ".");
    CheckWrittenParts(path, temporaryPath);
  });
}

SheetRows ReadXlsx(const std::string& path) { return XlsxReader(path).ReadFirstSheet(); }

}  // namespace orvanel
