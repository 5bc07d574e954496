// The first sheet of an .ods package, read from content.xml through the XML
// scanner as it is inflated: cells by their value types, repeated rows and
// columns put as often as they repeat, within the sheet's bounds.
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
#include "sheet_row_pipe.h"
#include "shell/user_error.h"
#include "tables/ui_text.h"
#include "xlsx_zip_reader.h"
#include "xml_part.h"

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
std::size_t RepeatOf(const std::vector<XmlScanAttribute>& attributes, std::string_view name,
                     std::size_t limit) {
  const XmlScanAttribute* repeat = AttributeOf(attributes, kTableNs, name);
  if (!repeat) return 1;
  const std::string_view text = repeat->value;
  std::uint64_t count = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), count);
  if (result.ec == std::errc::result_out_of_range) return limit;
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || count == 0)
    Corrupt(Tr("неверное число повторов «{0}»", text));
  return count < limit ? static_cast<std::size_t>(count) : limit;
}

// Sets value to the attribute's value; clears it when there is none.
bool Take(const std::vector<XmlScanAttribute>& attributes, std::string_view uri, std::string_view local,
          std::string& value) {
  const XmlScanAttribute* attribute = AttributeOf(attributes, uri, local);
  if (!attribute) {
    value.clear();
    return false;
  }
  value.assign(attribute->value);
  return true;
}

// A cell's attributes that say what its value is.
struct CellValue {
  std::string type, value, dateValue, timeValue, booleanValue, stringValue, extType;
  bool hasString = false;

  // In one pass over the attributes, as every cell of a sheet calls it.
  void ReadFrom(const std::vector<XmlScanAttribute>& attributes) {
    for (std::string* field : {&type, &value, &dateValue, &timeValue, &booleanValue, &stringValue, &extType})
      field->clear();
    hasString = false;
    for (const auto& attribute : attributes) {
      if (!attribute.inNamespace) continue;
      if (attribute.uri == kOfficeNs) {
        std::string* field = OfficeField(attribute.local);
        if (field) field->assign(attribute.value);
        hasString = hasString || field == &stringValue;
      } else if (attribute.uri == kCalcExtNs && attribute.local == "value-type") {
        extType.assign(attribute.value);
      }
    }
  }

 private:
  std::string* OfficeField(std::string_view local) {
    if (local == "value-type") return &type;
    if (local == "value") return &value;
    if (local == "date-value") return &dateValue;
    if (local == "time-value") return &timeValue;
    if (local == "boolean-value") return &booleanValue;
    if (local == "string-value") return &stringValue;
    return nullptr;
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
class ContentHandler final : public XmlScanHandler {
 public:
  ContentHandler(const SheetShape& shape, SheetCells& cells) : shape_(shape), cells_(cells) {}

  void SetBytesRead(std::size_t bytes) {
    bytesRead_ = bytes;
    cells_.SetSheetBytes(bytes);
  }

  void Start(std::string_view name, const std::vector<XmlScanAttribute>& tag) override {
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
  void StartInCell(const std::vector<XmlScanAttribute>& tag, std::string_view name) {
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

  void Text(std::string_view text) override {
    if (!inCell_ || annotations_ > 0 || inParagraph_ == 0 || innerTables_ > 0) return;
    // Runs of white space in the text count as one space; what lies
    // between them is taken whole.
    std::size_t i = 0;
    while (i < text.size()) {
      std::size_t end = i;
      while (end < text.size() && !IsSpace(text[end])) ++end;
      if (end > i) {
        text_.append(text.data() + i, end - i);
        afterSpace_ = false;
      }
      if (end == text.size()) break;
      if (!afterSpace_) text_ += ' ';
      afterSpace_ = true;
      i = end + 1;
    }
  }

  void End(std::string_view name) override {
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
  void ReadNullDate(const std::vector<XmlScanAttribute>& tag) {
    std::string date;
    if (!Take(tag, kTableNs, "date-value", date)) return;
    if (const auto serial = IsoDateSerial(date, 0)) dayZero_ = static_cast<std::int64_t>(*serial);
  }

  void StartRow(const std::vector<XmlScanAttribute>& tag) {
    rowRepeat_ = RepeatOf(tag, "number-rows-repeated", kOdsMaxRows);
    column_ = 0;
    rowCellCount_ = 0;
  }

  void StartCell(const std::vector<XmlScanAttribute>& tag) {
    inCell_ = true;
    cellRepeat_ = RepeatOf(tag, "number-columns-repeated", kOdsMaxColumns);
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
    const std::string_view text = CellText();
    if (!text.empty()) {
      if (column_ + cellRepeat_ > kOdsMaxColumns) Corrupt(Tr("в строке больше {0} ячеек", kOdsMaxColumns));
      // Copies right of the table's columns are refused or dropped with the
      // first of them.
      const std::size_t kept =
          column_ >= shape_.columns ? 1 : std::min(cellRepeat_, shape_.columns - column_ + 1);
      for (std::size_t k = 0; k < kept; ++k) {
        if (k > 0) Spend(text.size());
        KeepCell(column_ + k, text);
      }
    }
    column_ += cellRepeat_;
  }

  // Keeps a cell of the row being read, in storage that the rows before
  // it left.
  void KeepCell(std::size_t column, std::string_view text) {
    if (rowCellCount_ == rowCells_.size()) rowCells_.emplace_back();
    rowCells_[rowCellCount_].first = column;
    rowCells_[rowCellCount_].second.assign(text);
    ++rowCellCount_;
  }

  void EndRow() {
    for (std::size_t r = 0; r < rowRepeat_ && rowCellCount_ > 0; ++r)
      for (std::size_t i = 0; i < rowCellCount_; ++i) {
        const auto& [column, text] = rowCells_[i];
        if (r > 0) Spend(text.size());
        cells_.PutText(row_ + r, column, text);
      }
    row_ += rowRepeat_;
  }

  // What the cell holds as a text: its number, date, time or truth value as
  // the cell says it, else the text of its paragraphs.
  std::string_view CellText() {
    const CellValue& v = value_;
    if (v.extType != "error") {
      std::optional<double> number;
      if (v.type == "float" || v.type == "percentage" || v.type == "currency") number = NumberOf(v.value);
      if (v.type == "date") number = IsoDateSerial(v.dateValue, dayZero_);
      if (v.type == "time") number = IsoDurationDays(v.timeValue);
      if (number) {
        number_ = NumberText(*number);
        return number_;
      }
      if (v.type == "boolean" && (v.booleanValue == "true" || v.booleanValue == "false"))
        return v.booleanValue == "true" ? "1" : "0";
      if (v.type == "string" && v.hasString) return v.stringValue;
    }
    // Texts as they stand: "_x0041_" is no escape in this format.
    return text_;
  }

  void AddSpaces(const std::vector<XmlScanAttribute>& tag) {
    std::size_t count = 1;
    if (const XmlScanAttribute* c = AttributeOf(tag, kTextNs, "c")) {
      const std::string_view text = c->value;
      const auto result = std::from_chars(text.data(), text.data() + text.size(), count);
      if (result.ec != std::errc() || result.ptr != text.data() + text.size()) count = 1;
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
  SheetCells& cells_;
  std::size_t bytesRead_ = 0, repeatedBytes_ = 0;
  std::int64_t dayZero_ = kDayZero1900;
  bool seenTable_ = false, inTable_ = false;
  int innerTables_ = 0;
  std::size_t row_ = 0, rowRepeat_ = 1, column_ = 0, cellRepeat_ = 1;
  // The cells of the row being read, the first rowCellCount_: column, text.
  std::vector<std::pair<std::size_t, std::string>> rowCells_;
  std::size_t rowCellCount_ = 0;
  std::string number_;  // a cell's number as its text
  bool inCell_ = false, afterSpace_ = true;
  int paragraphs_ = 0, inParagraph_ = 0, annotations_ = 0;
  CellValue value_;
  std::string text_;
};

// Whether the manifest says content.xml is encrypted.
class ManifestHandler final : public XmlScanHandler {
 public:
  bool encrypted = false;

  void Start(std::string_view local, const std::vector<XmlScanAttribute>&) override {
    if (local == "encryption-data" && !open_.empty() && open_.back()) encrypted = true;
    open_.push_back(local == "file-entry");
  }
  void End(std::string_view) override { open_.pop_back(); }
  void Text(std::string_view) override {}

 private:
  std::vector<bool> open_;  // for each open element, whether it is a file entry
};

// The name of content.xml's first table.
class FirstTableHandler final : public XmlScanHandler {
 public:
  std::string name;

  void Start(std::string_view local, const std::vector<XmlScanAttribute>& attributes) override {
    if (found_ || local != "table") return;
    found_ = true;
    Take(attributes, kTableNs, "name", name);
  }
  void End(std::string_view) override {}
  void Text(std::string_view) override {}

 private:
  bool found_ = false;
};

// Refuses a package whose content is encrypted.
void ExpectNotEncrypted(ZipReader& zip) {
  ManifestHandler manifest;
  ScanPart(zip, "META-INF/manifest.xml", manifest);
  if (manifest.encrypted) throw UserError(Tr("книга защищена паролем."));
}

// Puts the cells of content.xml's first table into cells.
void ReadContent(ZipReader& zip, const SheetShape& shape, SheetCells& cells) {
  ContentHandler content(shape, cells);
  if (!ScanPart(zip, "content.xml", content, [&](std::size_t read) { content.SetBytesRead(read); }))
    throw UserError(Tr("не книга .ods или повреждён."));
}

}  // namespace

std::string ReadOdsFirstSheetName(const Bytes& file) {
  ZipReader zip(file, kOdsPartLimit, ".ods");
  ExpectNotEncrypted(zip);
  FirstTableHandler table;
  if (!ScanPart(zip, "content.xml", table)) throw UserError(Tr("не книга .ods или повреждён."));
  return table.name;
}

SheetRows ReadOdsBytes(const Bytes& file, const SheetShape& shape, std::uint64_t inflateLimit) {
  ZipReader zip(file, inflateLimit, ".ods");
  ExpectNotEncrypted(zip);
  SheetBuilder cells(shape, kOdsMaxRows, 0);
  ReadContent(zip, shape, cells);
  return cells.Take();
}

void ReadOdsRows(const Bytes& file, const SheetShape& shape, const SheetRowSink& row, const SheetRestart&) {
  ZipReader zip(file, kOdsPartLimit, ".ods");
  ExpectNotEncrypted(zip);
  // content.xml is scanned on a thread of its own while row takes the rows
  // it gives; they come in order, so none is ever held but the one being
  // filled.
  PipeSheetRows(
      [&](const SheetRowSink& piped) {
        SheetRowStream cells(shape, kOdsMaxRows, 0, piped);
        ReadContent(zip, shape, cells);
        cells.Finish();
      },
      row);
}

}  // namespace orvanel
