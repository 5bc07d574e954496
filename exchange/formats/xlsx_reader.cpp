// Reads the first sheet of an .xlsx package: the workbook part, its
// relationships, the shared strings and the cells, each part parsed as it is
// inflated.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "cell_text.h"
#include "date_serial.h"
#include "sheet_builder.h"
#include "shell/user_error.h"
#include "xls_workbook.h"
#include "xlsx_escapes.h"
#include "xlsx_workbook.h"
#include "xlsx_zip_reader.h"
#include "xml_stream.h"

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

// The r:id and the name of the workbook's first <sheet>, and its date system.
class FirstSheetHandler final : public XmlHandler {
 public:
  std::string id, name;
  bool date1904 = false;

  void Start(const XmlStream& xml, const XmlTag& tag) override {
    std::string value;
    if (xml.Inside({"workbook", "workbookPr"}) && tag.Attribute("date1904", value))
      date1904 = value == "1" || value == "true";
    if (found_ || !xml.Inside({"sheets", "sheet"})) return;
    found_ = true;
    tag.Attribute("id", id, true);
    tag.Attribute("name", name);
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
  std::size_t TextBytes() const { return text_.size(); }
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
  // dayZero: the day that the workbook's date system counts as 0.
  CellsHandler(const SheetShape& shape, const SharedStrings& strings, std::string sheetName,
               std::int64_t dayZero)
      : strings_(strings),
        sheetName_(std::move(sheetName)),
        dayZero_(dayZero),
        cells_(shape, kXlsxMaxRows, 0) {}

  // The sheet's bytes read so far, which bound the memory its cells may take.
  void SetBytesRead(std::size_t bytes) { cells_.SetSheetBytes(bytes); }
  SheetRows Take() { return cells_.Take(); }

  void Start(const XmlStream& xml, const XmlTag& tag) override {
    if (xml.Inside({"sheetData", "row"})) {
      row_ = tag.Attribute("r", attribute_) ? Index(attribute_, kXlsxMaxRows) : (firstRow_ ? 0 : row_ + 1);
      if (row_ >= kXlsxMaxRows) Corrupt("в листе больше " + std::to_string(kXlsxMaxRows) + " строк");
      firstRow_ = false;
      firstCell_ = true;
      column_ = 0;
    } else if (xml.Inside({"sheetData", "row", "c"})) {
      if (tag.Attribute("r", attribute_)) {
        PlaceOf(attribute_, row_, column_);
      } else if (!firstCell_ && ++column_ >= kXlsxMaxColumns) {
        Corrupt("в строке больше " + std::to_string(kXlsxMaxColumns) + " ячеек");
      }
      firstCell_ = false;
      if (!tag.Attribute("t", type_)) type_.clear();
      value_.clear();
      inlineText_.clear();
      formula_ = false;
    } else if (xml.Inside({"sheetData", "row", "c", "f"})) {
      formula_ = true;
    }
  }

  void Text(const XmlStream& xml, std::string_view text) override {
    if (xml.Inside({"row", "c", "v"}))
      value_ += text;
    else if (xml.Inside({"c", "is", "t"}) || xml.Inside({"c", "is", "r", "t"}))
      inlineText_ += text;
  }

  void End(const XmlStream& xml, std::string_view name) override {
    if (name != "c" || !xml.Inside({"sheetData", "row", "c"})) return;
    RefuseFormulaWithoutValue();
    cells_.Put(row_, column_, CellText());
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
      if (number > kXlsxMaxColumns) Corrupt("неверный адрес ячейки «" + std::string(address) + "»");
    }
    if (letters == 0) Corrupt("неверный адрес ячейки «" + std::string(address) + "»");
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

  std::string CellText() const {
    if (type_ == "inlineStr") return DecodeEscapes(inlineText_);
    if (type_ == "s") {
      if (value_.empty()) return value_;  // <v/>: written for a cell left empty
      std::size_t index = 0;
      const auto result = std::from_chars(value_.data(), value_.data() + value_.size(), index);
      if (result.ec != std::errc() || index >= strings_.size())
        Corrupt("нет общей строки номер «" + value_ + "»");
      return std::string(strings_[index]);
    }
    if (type_ == "str") return DecodeEscapes(value_);
    if (type_ == "d") {
      // An ISO date gives its serial number, as a date stored as a number does.
      const auto serial = IsoDateSerial(value_, dayZero_);
      return serial ? NumberText(*serial) : value_;
    }
    if (!type_.empty() && type_ != "n") return value_;  // b (0 or 1), e (error)
    double number = 0;
    const auto result = std::from_chars(value_.data(), value_.data() + value_.size(), number);
    if (result.ec != std::errc() || result.ptr != value_.data() + value_.size()) return value_;
    return NumberText(number);
  }

  const SharedStrings& strings_;
  std::string sheetName_;
  std::int64_t dayZero_;
  SheetBuilder cells_;
  std::size_t row_ = 0, column_ = 0;
  bool firstRow_ = true, firstCell_ = true, formula_ = false;
  std::string attribute_, type_, value_, inlineText_;
};

class XlsxReader {
 public:
  XlsxReader(const Bytes& bytes, const SheetShape& shape, std::uint64_t inflateLimit)
      : shape_(shape), zip_(bytes, inflateLimit) {}

  std::string FirstSheetName() {
    const std::string workbookPart = FindWorkbookPart();
    FirstSheetHandler firstSheet;
    if (!Parse(workbookPart, firstSheet)) Corrupt("нет части «" + workbookPart + "»");
    return firstSheet.name;
  }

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
      if (NameEndsWith(rel.type, "/sharedStrings")) stringsPart = ResolvePart(folder, rel.target);
    }
    if (sheetPart.empty()) Corrupt("лист «" + firstSheet.id + "» не найден");

    SharedStrings strings;
    Parse(stringsPart, strings);
    CellsHandler cells(shape_, strings, firstSheet.name, firstSheet.date1904 ? kDayZero1904 : kDayZero1900);
    // The shared strings count with the sheet's own bytes: a cell may take
    // any of them.
    std::size_t read = strings.TextBytes();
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
      if (NameEndsWith(rel.type, "/officeDocument")) return ResolvePart("", rel.target);
    return "xl/workbook.xml";
  }

  SheetShape shape_;
  ZipReader zip_;
};

}  // namespace

std::string ReadXlsxFirstSheetName(const Bytes& file) {
  if (IsCompoundDocument(file)) ReadXlsxBytes(file);  // refused there, saying why
  return XlsxReader(file, {}, kXlsxPartLimit).FirstSheetName();
}

SheetRows ReadXlsxBytes(const Bytes& file, const SheetShape& shape, std::uint64_t inflateLimit) {
  // A package encrypted with a password is kept inside a compound document.
  if (IsCompoundDocument(file)) {
    std::vector<std::string> streams;
    try {
      streams = CompoundStreamNames(file);
    } catch (const UserError&) {
      // Not even a compound document: no workbook of any kind.
    }
    if (std::find(streams.begin(), streams.end(), "EncryptionInfo") != streams.end())
      throw UserError("книга защищена паролем.");
    throw UserError("не книга .xlsx или повреждён.");
  }
  return XlsxReader(file, shape, inflateLimit).ReadFirstSheet();
}

}  // namespace orvanel
