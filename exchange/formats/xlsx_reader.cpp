// Reads the first sheet of an .xlsx package: the workbook part, its
// relationships, the shared strings and the cells, each part parsed as it is
// inflated.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "cell_text.h"
#include "date_serial.h"
#include "default_password.h"
#include "sheet_builder.h"
#include "sheet_row_pipe.h"
#include "shell/user_error.h"
#include "tables/ui_text.h"
#include "xls_workbook.h"
#include "xlsx_escapes.h"
#include "xlsx_workbook.h"
#include "xlsx_zip_reader.h"
#include "xml_part.h"
#include "xml_scanner.h"

namespace orvanel {
namespace {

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

[[noreturn]] void Corrupt(const std::string& what) { throw UserError(Tr("файл повреждён: {0}.", what)); }

struct Relationship {
  std::string id, type, target;
};

// A handler of a small part that looks only at start tags.
class StartTags : public XmlScanHandler {
 public:
  void End(std::string_view) override { open_.pop_back(); }
  void Text(std::string_view) override {}

 protected:
  // Keeps the open elements; call first from Start.
  void Open(std::string_view local) { open_.emplace_back(local); }
  // True when the open elements, innermost last, end with parent, local.
  bool Inside(std::string_view parent, std::string_view local) const {
    return open_.size() >= 2 && open_.back() == local && open_[open_.size() - 2] == parent;
  }
  static void Take(const std::vector<XmlScanAttribute>& attributes, std::string_view local,
                   std::string& value, bool inNamespace = false) {
    for (const auto& attribute : attributes)
      if (attribute.local == local && (attribute.inNamespace || !inNamespace)) {
        value.assign(attribute.value);
        return;
      }
  }

 private:
  std::vector<std::string> open_;
};

class RelationshipsHandler final : public StartTags {
 public:
  std::vector<Relationship> relationships;

  void Start(std::string_view local, const std::vector<XmlScanAttribute>& attributes) override {
    Open(local);
    if (local != "Relationship") return;
    Relationship rel;
    Take(attributes, "Id", rel.id);
    Take(attributes, "Type", rel.type);
    Take(attributes, "Target", rel.target);
    relationships.push_back(std::move(rel));
  }
};

// The r:id and the name of the workbook's first <sheet>, and its date system.
class FirstSheetHandler final : public StartTags {
 public:
  std::string id, name;
  bool date1904 = false;

  void Start(std::string_view local, const std::vector<XmlScanAttribute>& attributes) override {
    Open(local);
    if (Inside("workbook", "workbookPr")) {
      std::string value;
      Take(attributes, "date1904", value);
      if (!value.empty()) date1904 = value == "1" || value == "true";
    }
    if (found_ || !Inside("sheets", "sheet")) return;
    found_ = true;
    Take(attributes, "id", id, true);
    Take(attributes, "name", name);
  }

 private:
  bool found_ = false;
};

// The elements of the sheet and the shared strings that the readers look
// for, by local name; every other is kOther.
enum class Element : std::uint8_t { kOther, kSheetData, kRow, kC, kV, kF, kIs, kT, kR, kSst, kSi };

Element ElementOf(std::string_view local) {
  switch (local.size()) {
    case 1:
      switch (local[0]) {
        case 'c':
          return Element::kC;
        case 'v':
          return Element::kV;
        case 'f':
          return Element::kF;
        case 't':
          return Element::kT;
        case 'r':
          return Element::kR;
        default:
          return Element::kOther;
      }
    case 2:
      return local == "is" ? Element::kIs : local == "si" ? Element::kSi : Element::kOther;
    case 3:
      return local == "row" ? Element::kRow : local == "sst" ? Element::kSst : Element::kOther;
    case 9:
      return local == "sheetData" ? Element::kSheetData : Element::kOther;
    default:
      return Element::kOther;
  }
}

// The open elements, innermost last.
class ElementPath {
 public:
  void Push(std::string_view local) { open_.push_back(ElementOf(local)); }
  void Pop() { open_.pop_back(); }
  // True when the open elements end with tail; the innermost is compared
  // first, which most often differs.
  bool EndsWith(std::initializer_list<Element> tail) const {
    if (open_.size() < tail.size()) return false;
    auto open = open_.end();
    for (auto wanted = tail.end(); wanted != tail.begin();)
      if (*--wanted != *--open) return false;
    return true;
  }

 private:
  std::vector<Element> open_;
};

const XmlScanAttribute* FindAttribute(const std::vector<XmlScanAttribute>& attributes,
                                      std::string_view local) {
  for (const auto& attribute : attributes)
    if (attribute.local == local) return &attribute;
  return nullptr;
}

// text with its "_xHHHH_" escapes replaced; decoded holds it when it had any.
std::string_view Unescaped(const std::string& text, std::string& decoded) {
  if (text.find('_') == std::string::npos) return text;
  decoded = DecodeEscapes(text);
  return decoded;
}

// The shared strings, decoded, end to end in one buffer: a table of many
// short strings costs little more than their characters. Each is a plain
// <t>, or rich text whose <r> runs each hold a <t>; phonetic runs (<rPh>)
// are not part of the text.
class SharedStrings final : public XmlScanHandler {
 public:
  std::size_t size() const { return ends_.size(); }
  std::size_t TextBytes() const { return text_.size(); }
  std::string_view operator[](std::size_t index) const {
    const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(text_).substr(begin, ends_[index] - begin);
  }

  void Start(std::string_view local, const std::vector<XmlScanAttribute>&) override { path_.Push(local); }
  void Text(std::string_view text) override {
    if (path_.EndsWith({Element::kSi, Element::kT}) ||
        path_.EndsWith({Element::kSi, Element::kR, Element::kT}))
      item_ += text;
  }
  void End(std::string_view) override {
    if (path_.EndsWith({Element::kSst, Element::kSi})) {
      text_ += Unescaped(item_, decoded_);
      ends_.push_back(text_.size());
      item_.clear();
    }
    path_.Pop();
  }

 private:
  ElementPath path_;
  std::string text_;
  std::vector<std::size_t> ends_;
  std::string item_, decoded_;
};

// The cells of a sheet part, put as they are met.
class CellsHandler final : public XmlScanHandler {
 public:
  // dayZero: the day that the workbook's date system counts as 0.
  CellsHandler(SheetCells& cells, const SharedStrings& strings, std::string sheetName, std::int64_t dayZero)
      : strings_(strings), sheetName_(std::move(sheetName)), dayZero_(dayZero), cells_(cells) {}

  void Start(std::string_view local, const std::vector<XmlScanAttribute>& attributes) override {
    path_.Push(local);
    if (path_.EndsWith({Element::kSheetData, Element::kRow})) {
      const XmlScanAttribute* r = FindAttribute(attributes, "r");
      row_ = r ? Index(r->value, kXlsxMaxRows) : (firstRow_ ? 0 : row_ + 1);
      if (row_ >= kXlsxMaxRows) Corrupt(Tr("в листе больше {0} строк", kXlsxMaxRows));
      firstRow_ = false;
      firstCell_ = true;
      column_ = 0;
    } else if (path_.EndsWith({Element::kSheetData, Element::kRow, Element::kC})) {
      if (const XmlScanAttribute* r = FindAttribute(attributes, "r")) {
        PlaceOf(r->value, row_, column_);
      } else if (!firstCell_ && ++column_ >= kXlsxMaxColumns) {
        Corrupt(Tr("в строке больше {0} ячеек", kXlsxMaxColumns));
      }
      firstCell_ = false;
      const XmlScanAttribute* t = FindAttribute(attributes, "t");
      if (t)
        type_.assign(t->value);
      else
        type_.clear();
      value_.clear();
      inlineText_.clear();
      formula_ = false;
    } else if (path_.EndsWith({Element::kSheetData, Element::kRow, Element::kC, Element::kF})) {
      formula_ = true;
    }
  }

  void Text(std::string_view text) override {
    if (path_.EndsWith({Element::kRow, Element::kC, Element::kV}))
      value_ += text;
    else if (path_.EndsWith({Element::kC, Element::kIs, Element::kT}) ||
             path_.EndsWith({Element::kC, Element::kIs, Element::kR, Element::kT}))
      inlineText_ += text;
  }

  void End(std::string_view) override {
    if (path_.EndsWith({Element::kSheetData, Element::kRow, Element::kC})) {
      RefuseFormulaWithoutValue();
      cells_.PutText(row_, column_, CellText());
    }
    path_.Pop();
  }

 private:
  // A 1-based number of at most limit, as in "12" or the row part of "B12".
  static std::size_t Index(std::string_view digits, std::size_t limit) {
    std::size_t number = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size() || number == 0 ||
        number > limit)
      Corrupt(Tr("неверный адрес ячейки «{0}»", digits));
    return number - 1;
  }

  // Sets column (and row, when given) from an address such as "B12".
  static void PlaceOf(std::string_view address, std::size_t& row, std::size_t& column) {
    std::size_t letters = 0, number = 0;
    for (; letters < address.size(); ++letters) {
      // ASCII letters in either case, whatever the locale says of other bytes.
      const char letter = address[letters];
      const char upper = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
      if (upper < 'A' || upper > 'Z') break;
      number = number * 26 + static_cast<std::size_t>(upper - 'A' + 1);
      if (number > kXlsxMaxColumns) Corrupt(Tr("неверный адрес ячейки «{0}»", address));
    }
    if (letters == 0) Corrupt(Tr("неверный адрес ячейки «{0}»", address));
    column = number - 1;
    if (letters < address.size()) row = Index(address.substr(letters), kXlsxMaxRows);
  }

  // A formula whose result the program that wrote the book did not store
  // (some libraries write formulas alone) would read as an empty cell.
  // A text formula may stand for an empty text, whose stored value is empty.
  void RefuseFormulaWithoutValue() const {
    if (!formula_ || !value_.empty() || type_ == "str" || type_ == "inlineStr") return;
    throw UserError(FormulaWithoutValueMessage(sheetName_, row_, column_));
  }

  std::string_view CellText() {
    if (type_ == "inlineStr") return Unescaped(inlineText_, decoded_);
    if (type_ == "s") {
      if (value_.empty()) return value_;  // <v/>: written for a cell left empty
      std::size_t index = 0;
      const auto result = std::from_chars(value_.data(), value_.data() + value_.size(), index);
      if (result.ec != std::errc() || index >= strings_.size())
        Corrupt(Tr("нет общей строки номер «{0}»", value_));
      return strings_[index];
    }
    if (type_ == "str") return Unescaped(value_, decoded_);
    if (type_ == "d") {
      // An ISO date gives its serial number, as a date stored as a number does.
      const auto serial = IsoDateSerial(value_, dayZero_);
      if (!serial) return value_;
      decoded_ = NumberText(*serial);
      return decoded_;
    }
    if (!type_.empty() && type_ != "n") return value_;  // b (0 or 1), e (error)
    double number = 0;
    const auto result = std::from_chars(value_.data(), value_.data() + value_.size(), number);
    if (result.ec != std::errc() || result.ptr != value_.data() + value_.size()) return value_;
    decoded_ = NumberText(number);
    return decoded_;
  }

  const SharedStrings& strings_;
  std::string sheetName_;
  std::int64_t dayZero_;
  SheetCells& cells_;
  ElementPath path_;
  std::size_t row_ = 0, column_ = 0;
  bool firstRow_ = true, firstCell_ = true, formula_ = false;
  std::string type_, value_, inlineText_, decoded_;
};

// Where the first sheet's cells and the shared strings they take are.
struct FirstSheet {
  std::string name, sheetPart, stringsPart;
  bool date1904 = false;
};

class XlsxReader {
 public:
  XlsxReader(const Bytes& bytes, std::uint64_t inflateLimit) : zip_(bytes, inflateLimit) {}

  std::string FirstSheetName() {
    const std::string workbookPart = FindWorkbookPart();
    FirstSheetHandler firstSheet;
    if (!Parse(workbookPart, firstSheet)) Corrupt(Tr("нет части «{0}»", workbookPart));
    return firstSheet.name;
  }

  FirstSheet Locate() {
    const std::string workbookPart = FindWorkbookPart();
    FirstSheetHandler firstSheet;
    if (!Parse(workbookPart, firstSheet)) Corrupt(Tr("нет части «{0}»", workbookPart));
    if (firstSheet.id.empty()) throw UserError(Tr("в книге нет листов."));

    const std::string folder = FolderOf(workbookPart);
    const std::string relsPart = folder + "_rels/" + workbookPart.substr(folder.size()) + ".rels";
    RelationshipsHandler rels;
    if (!Parse(relsPart, rels)) Corrupt(Tr("нет части «{0}»", relsPart));
    FirstSheet sheet{firstSheet.name, "", folder + "sharedStrings.xml", firstSheet.date1904};
    for (const auto& rel : rels.relationships) {
      if (rel.id == firstSheet.id) sheet.sheetPart = ResolvePart(folder, rel.target);
      if (NameEndsWith(rel.type, "/sharedStrings")) sheet.stringsPart = ResolvePart(folder, rel.target);
    }
    if (sheet.sheetPart.empty()) Corrupt(Tr("лист «{0}» не найден", firstSheet.id));
    return sheet;
  }

  void ReadStrings(const FirstSheet& sheet, SharedStrings& strings) {
    Scan(sheet.stringsPart, strings, [](std::size_t) {});
  }

  // Puts the sheet's cells into cells.
  void ReadCells(const FirstSheet& sheet, const SharedStrings& strings, SheetCells& cells) {
    CellsHandler handler(cells, strings, sheet.name, sheet.date1904 ? kDayZero1904 : kDayZero1900);
    // The shared strings count with the sheet's own bytes: a cell may take
    // any of them.
    const std::size_t shared = strings.TextBytes();
    if (!Scan(sheet.sheetPart, handler, [&](std::size_t read) { cells.SetSheetBytes(shared + read); }))
      Corrupt(Tr("нет части «{0}»", sheet.sheetPart));
  }

 private:
  bool Parse(const std::string& part, XmlScanHandler& handler) { return ScanPart(zip_, part, handler); }

  template <typename Count>
  bool Scan(const std::string& part, XmlScanHandler& handler, Count counted) {
    return ScanPart(zip_, part, handler, counted);
  }

  // The part named by the package's officeDocument relationship.
  std::string FindWorkbookPart() {
    RelationshipsHandler rels;
    Parse("_rels/.rels", rels);
    for (const auto& rel : rels.relationships)
      if (NameEndsWith(rel.type, "/officeDocument")) return ResolvePart("", rel.target);
    return "xl/workbook.xml";
  }

  ZipReader zip_;
};

// A package encrypted with a password is kept inside a compound document:
// refused, saying why.
void RefuseCompoundDocument(const Bytes& file) {
  if (!IsCompoundDocument(file)) return;
  std::vector<std::string> streams;
  try {
    streams = CompoundStreamNames(file);
  } catch (const UserError&) {
    // Not even a compound document: no workbook of any kind.
  }
  if (std::find(streams.begin(), streams.end(), "EncryptionInfo") != streams.end()) {
    if (EncryptionInfoTakesDefaultPassword(CompoundStreamBytes(file, "EncryptionInfo")))
      throw UserError(DefaultPasswordMessage());
    throw UserError(Tr("книга защищена паролем."));
  }
  throw UserError(Tr("не книга .xlsx или повреждён."));
}

}  // namespace

std::string ReadXlsxFirstSheetName(const Bytes& file) {
  RefuseCompoundDocument(file);
  return XlsxReader(file, kXlsxPartLimit).FirstSheetName();
}

SheetRows ReadXlsxBytes(const Bytes& file, const SheetShape& shape, std::uint64_t inflateLimit) {
  RefuseCompoundDocument(file);
  XlsxReader reader(file, inflateLimit);
  const FirstSheet sheet = reader.Locate();
  SharedStrings strings;
  reader.ReadStrings(sheet, strings);
  SheetBuilder cells(shape, kXlsxMaxRows, 0);
  reader.ReadCells(sheet, strings, cells);
  return cells.Take();
}

void ReadXlsxRows(const Bytes& file, const SheetShape& shape, const SheetRowSink& row,
                  const SheetRestart& restart) {
  RefuseCompoundDocument(file);
  XlsxReader reader(file, kXlsxPartLimit);
  const FirstSheet sheet = reader.Locate();
  SharedStrings strings;
  reader.ReadStrings(sheet, strings);
  try {
    // The sheet is scanned on a thread of its own while row takes the rows
    // it gives.
    PipeSheetRows(
        [&](const SheetRowSink& piped) {
          SheetRowStream cells(shape, kXlsxMaxRows, 0, piped);
          reader.ReadCells(sheet, strings, cells);
          cells.Finish();
        },
        row);
  } catch (const SheetRowsOutOfOrder&) {
    // A row that comes after the rows below it: the sheet is gathered whole
    // and handed again from its first row.
    restart();
    SheetBuilder cells(shape, kXlsxMaxRows, 0);
    reader.ReadCells(sheet, strings, cells);
    for (const auto& cellsOfRow : cells.Take()) row(cellsOfRow, 0);
  }
}

}  // namespace orvanel
