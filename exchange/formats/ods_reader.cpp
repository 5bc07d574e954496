// The first sheet of an .ods package, read from content.xml as it is
// inflated: cells by their value types, repeated rows and columns put as
// often as they repeat, within the sheet's bounds.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cell_text.h"
#include "date_serial.h"
#include "ods_workbook.h"
#include "sheet_builder.h"
#include "shell/user_error.h"
#include "tables/ui_text.h"
#include "xlsx_zip_reader.h"
#include "xml_stream.h"

namespace orvanel {
namespace {

constexpr std::string_view kOfficeNs = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view kTableNs = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view kTextNs = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view kCalcExtNs =
    "urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0";

// Any sheet may make this many bytes of text by repetition (spaces of
// <text:s>, cells and rows repeated); beyond it, one byte for each byte of
// the sheet read so far.
constexpr std::size_t kFreeRepeatedBytes = std::size_t{64} << 20;

[[noreturn]] void Corrupt(const std::string& what) { throw UserError(Tr("файл повреждён: {0}.", what)); }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A repeat count: at least 1, at most limit (larger counts only ever run
// empty cells to the sheet's edge, which limit reaches as well).
std::size_t RepeatOf(const XmlTag& tag, std::string_view name, std::size_t limit, std::string& storage) {
  if (!tag.AttributeOf(kTableNs, name, storage)) return 1;
  std::uint64_t count = 0;
  const auto result = std::from_chars(storage.data(), storage.data() + storage.size(), count);
  if (result.ec == std::errc::result_out_of_range) return limit;
  if (result.ec != std::errc() || result.ptr != storage.data() + storage.size() || count == 0)
    Corrupt(Tr("неверное число повторов «{0}»", storage));
  return count < limit ? static_cast<std::size_t>(count) : limit;
}

// A cell's attributes that say what its value is.
struct CellValue {
  std::string type, value, dateValue, timeValue, booleanValue, stringValue, extType;
  bool hasString = false;

  void ReadFrom(const XmlTag& tag) {
    if (!tag.AttributeOf(kOfficeNs, "value-type", type)) type.clear();
    if (!tag.AttributeOf(kOfficeNs, "value", value)) value.clear();
    if (!tag.AttributeOf(kOfficeNs, "date-value", dateValue)) dateValue.clear();
    if (!tag.AttributeOf(kOfficeNs, "time-value", timeValue)) timeValue.clear();
    if (!tag.AttributeOf(kOfficeNs, "boolean-value", booleanValue)) booleanValue.clear();
    hasString = tag.AttributeOf(kOfficeNs, "string-value", stringValue);
    if (!tag.AttributeOf(kCalcExtNs, "value-type", extType)) extType.clear();
  }
};

std::optional<double> NumberOf(const std::string& text) {
  double number = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || text.empty())
    return std::nullopt;
  return number;
}

// The text of content.xml's first table, put into rows as it is met.
class ContentHandler final : public XmlHandler {
 public:
  explicit ContentHandler(const SheetShape& shape) : shape_(shape), cells_(shape, kOdsMaxRows, 0) {}

  void SetBytesRead(std::size_t bytes) {
    bytesRead_ = bytes;
    cells_.SetSheetBytes(bytes);
  }
  SheetRows Take() { return cells_.Take(); }

  void Start(const XmlStream&, const XmlTag& tag) override {
    const std::string_view name = tag.Name();
    if (name == "table") {
      if (inTable_) ++innerTables_;  // a table inside a cell or a shape: not the sheet's cells
      if (!seenTable_) inTable_ = seenTable_ = true;
      return;
    }
    if (name == "null-date" && !seenTable_) return ReadNullDate(tag);
    if (!inTable_ || innerTables_ > 0) return;
    if (!inCell_) {
      if (name == "table-row") StartRow(tag);
      if (name == "table-cell" || name == "covered-table-cell") StartCell(tag);
      return;
    }
    StartInCell(tag, name);
  }

  // An element inside a cell: its paragraphs, spaces, tabs and line breaks.
  void StartInCell(const XmlTag& tag, std::string_view name) {
    if (name == "annotation") ++annotations_;
    if (annotations_ > 0) return;
    if (name == "p" || name == "h") {
      if (paragraphs_++ > 0) text_ += '\n';
      ++inParagraph_;
      afterSpace_ = true;  // white space that opens a paragraph is not part of it
    } else if (inParagraph_ > 0 && name == "s") {
      AddSpaces(tag);
    } else if (inParagraph_ > 0 && name == "tab") {
      AddMade("\t");
    } else if (inParagraph_ > 0 && name == "line-break") {
      AddMade("\n");
    }
  }

  void Text(const XmlStream&, std::string_view text) override {
    if (!inCell_ || annotations_ > 0 || inParagraph_ == 0 || innerTables_ > 0) return;
    // Runs of white space in the text count as one space.
    for (const char c : text) {
      if (!IsSpace(c)) {
        text_ += c;
        afterSpace_ = false;
      } else if (!afterSpace_) {
        text_ += ' ';
        afterSpace_ = true;
      }
    }
  }

  void End(const XmlStream&, std::string_view name) override {
    if (name == "table") {
      if (innerTables_ > 0)
        --innerTables_;
      else
        inTable_ = false;
      return;
    }
    if (!inTable_ || innerTables_ > 0) return;
    if (inCell_) {
      if (name == "annotation") --annotations_;
      if (annotations_ > 0) return;
      if (name == "p" || name == "h") --inParagraph_;
      if (name == "table-cell" || name == "covered-table-cell") EndCell();
      return;
    }
    if (name == "table-row") EndRow();
  }

 private:
  void ReadNullDate(const XmlTag& tag) {
    std::string date;
    if (!tag.AttributeOf(kTableNs, "date-value", date)) return;
    if (const auto serial = IsoDateSerial(date, 0)) dayZero_ = static_cast<std::int64_t>(*serial);
  }

  void StartRow(const XmlTag& tag) {
    rowRepeat_ = RepeatOf(tag, "number-rows-repeated", kOdsMaxRows, attribute_);
    column_ = 0;
    rowCells_.clear();
  }

  void StartCell(const XmlTag& tag) {
    inCell_ = true;
    cellRepeat_ = RepeatOf(tag, "number-columns-repeated", kOdsMaxColumns, attribute_);
    value_.ReadFrom(tag);
    text_.clear();
    paragraphs_ = 0;
    inParagraph_ = 0;
    annotations_ = 0;
  }

  void EndCell() {
    inCell_ = false;
    // A formula with no value type and no text is one whose result is an
    // empty text: spreadsheet programs write "" so. It is an empty cell.
    std::string text = CellText();
    if (!text.empty()) {
      if (column_ + cellRepeat_ > kOdsMaxColumns) Corrupt(Tr("в строке больше {0} ячеек", kOdsMaxColumns));
      // Copies right of the table's columns are refused or dropped with the
      // first of them.
      const std::size_t kept =
          column_ >= shape_.columns ? 1 : std::min(cellRepeat_, shape_.columns - column_ + 1);
      for (std::size_t k = 0; k < kept; ++k) {
        if (k > 0) Spend(text.size());
        rowCells_.emplace_back(column_ + k, text);
      }
    }
    column_ += cellRepeat_;
  }

  void EndRow() {
    if (!rowCells_.empty()) {
      for (std::size_t r = 0; r < rowRepeat_; ++r)
        for (const auto& [column, text] : rowCells_) {
          if (r > 0) Spend(text.size());
          cells_.Put(row_ + r, column, text);
        }
    }
    row_ += rowRepeat_;
  }

  // What the cell holds as a text: its number, date, time or truth value as
  // the cell says it, else the text of its paragraphs.
  std::string CellText() const {
    const CellValue& v = value_;
    if (v.extType != "error") {
      std::optional<double> number;
      if (v.type == "float" || v.type == "percentage" || v.type == "currency") number = NumberOf(v.value);
      if (v.type == "date") number = IsoDateSerial(v.dateValue, dayZero_);
      if (v.type == "time") number = IsoDurationDays(v.timeValue);
      if (number) return NumberText(*number);
      if (v.type == "boolean" && (v.booleanValue == "true" || v.booleanValue == "false"))
        return v.booleanValue == "true" ? "1" : "0";
      if (v.type == "string" && v.hasString) return v.stringValue;
    }
    // Texts as they stand: "_x0041_" is no escape in this format.
    return text_;
  }

  void AddSpaces(const XmlTag& tag) {
    std::size_t count = 1;
    if (tag.AttributeOf(kTextNs, "c", attribute_)) {
      const auto result = std::from_chars(attribute_.data(), attribute_.data() + attribute_.size(), count);
      if (result.ec != std::errc() || result.ptr != attribute_.data() + attribute_.size()) count = 1;
    }
    if (count == 0) return;
    Spend(count - 1);
    text_.append(count, ' ');
    afterSpace_ = false;
  }

  void AddMade(const char* character) {
    text_ += character;
    afterSpace_ = false;
  }

  // Counts bytes that repetition makes beyond the sheet's own.
  void Spend(std::size_t bytes) {
    const std::size_t budget = std::max(kFreeRepeatedBytes, bytesRead_);
    if (bytes > budget - std::min(budget, repeatedBytes_))
      throw UserError(Tr("повторённые ячейки листа заняли бы больше {0} МБ памяти; такая книга не читается.",
                         budget >> 20));
    repeatedBytes_ += bytes;
  }

  SheetShape shape_;
  SheetBuilder cells_;
  std::size_t bytesRead_ = 0, repeatedBytes_ = 0;
  std::int64_t dayZero_ = kDayZero1900;
  bool seenTable_ = false, inTable_ = false;
  int innerTables_ = 0;
  std::size_t row_ = 0, rowRepeat_ = 1, column_ = 0, cellRepeat_ = 1;
  std::vector<std::pair<std::size_t, std::string>> rowCells_;  // of the row being read: column, text
  bool inCell_ = false, afterSpace_ = true;
  int paragraphs_ = 0, inParagraph_ = 0, annotations_ = 0;
  CellValue value_;
  std::string text_, attribute_;
};

// Whether the manifest says content.xml is encrypted.
class ManifestHandler final : public XmlHandler {
 public:
  bool encrypted = false;

  void Start(const XmlStream& xml, const XmlTag&) override {
    if (xml.Inside({"file-entry", "encryption-data"})) encrypted = true;
  }
};

// The name of content.xml's first table.
class FirstTableHandler final : public XmlHandler {
 public:
  std::string name;

  void Start(const XmlStream&, const XmlTag& tag) override {
    if (found_ || tag.Name() != "table") return;
    found_ = true;
    tag.AttributeOf(kTableNs, "name", name);
  }

 private:
  bool found_ = false;
};

// Streams a part of the package through handler, telling counted of the
// size of each piece; false when there is no such part. A malformed part
// names itself.
template <typename Count>
bool ParsePart(ZipReader& zip, const std::string& part, XmlHandler& handler, Count counted) {
  XmlStream xml(handler);
  try {
    return zip.Inflate(part, [&](const char* data, std::size_t size, bool done) {
      counted(size);
      xml.Feed(data, size, done);
    });
  } catch (const XmlError& error) {
    Corrupt(Tr("часть «{0}» — {1}", part, error.what()));
  }
}

// Refuses a package whose content is encrypted.
void ExpectNotEncrypted(ZipReader& zip) {
  ManifestHandler manifest;
  ParsePart(zip, "META-INF/manifest.xml", manifest, [](std::size_t) {});
  if (manifest.encrypted) throw UserError(Tr("книга защищена паролем."));
}

}  // namespace

std::string ReadOdsFirstSheetName(const Bytes& file) {
  ZipReader zip(file, kOdsPartLimit, ".ods");
  ExpectNotEncrypted(zip);
  FirstTableHandler table;
  if (!ParsePart(zip, "content.xml", table, [](std::size_t) {}))
    throw UserError(Tr("не книга .ods или повреждён."));
  return table.name;
}

SheetRows ReadOdsBytes(const Bytes& file, const SheetShape& shape, std::uint64_t inflateLimit) {
  ZipReader zip(file, inflateLimit, ".ods");
  const auto parse = [&zip](const std::string& part, XmlHandler& handler, auto counted) {
    return ParsePart(zip, part, handler, counted);
  };
  ExpectNotEncrypted(zip);
  ContentHandler content(shape);
  std::size_t read = 0;
  if (!parse("content.xml", content, [&](std::size_t size) { content.SetBytesRead(read += size); }))
    throw UserError(Tr("не книга .ods или повреждён."));
  return content.Take();
}

}  // namespace orvanel
