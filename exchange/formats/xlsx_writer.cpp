// Writes .xlsx workbooks as a stream: the sheet's XML is made a row at a
// time straight into the zip writer, which deflates it on all cores, so
// that memory stays flat however large the sheet and every write is
// checked where it is made.
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "column_widths.h"
#include "shell/file_save.h"
#include "shell/user_error.h"
#include "tables/ui_text.h"
#include "tables/unicode.h"
#include "xlsx_escapes.h"
#include "xlsx_workbook.h"
#include "xml_out.h"
#include "zip_writer.h"

namespace orvanel {
namespace {

constexpr std::string_view kXmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

constexpr std::string_view kContentTypes =
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "</Types>";

constexpr std::string_view kPackageRelationships =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/>"
    "</Relationships>";

// The workbook part, naming its one sheet (a name that needs no escaping).
std::string WorkbookXml(const std::string& sheetName) {
  return "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<bookViews><workbookView/></bookViews>"
         "<sheets><sheet name=\"" +
         sheetName +
         "\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
         "</workbook>";
}

constexpr std::string_view kWorkbookRelationships =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/>"
    "</Relationships>";

// Cell format 1 beside the default has the built-in number format 49, "@":
// what a user types into such a cell stays text.
constexpr std::string_view kStyles =
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
    "<xf numFmtId=\"49\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
    "applyNumberFormat=\"1\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";

constexpr std::string_view kSheetStart =
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";

constexpr std::string_view kSheetEnd =
    "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
    "</worksheet>";

std::size_t Utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) ++units;  // a lead byte starts a character
    if ((byte & 0xF8) == 0xF0) ++units;  // one beyond the BMP takes two units
  }
  return units;
}

// "A" for column 0, "Z", "AA", ... as cell references name columns.
std::string ColumnName(std::size_t column) {
  std::string name;
  for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26)
    name.insert(name.begin(), char('A' + (n - 1) % 26));
  return name;
}

// A column's width in characters of the default font, whose digits are 7
// pixels wide, cut to 1/256 as spreadsheet programs keep it.
std::string ColumnWidth(int pixels) {
  char text[32];
  const int width = pixels * 256 / 7;  // in 1/256 of a character, the rest cut off
  std::snprintf(text, sizeof text, "%.16g", width / 256.0);
  return text;
}

// Whether text holds a byte that the "_xHHHH_" escapes may change: a
// control character or the '_' an escape starts with.
bool MayNeedEscapes(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == '_') return true;
  return false;
}

// XML whitespace at either end of a text, which a reader keeps only when
// the element says so.
bool HasOuterSpace(std::string_view text) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
  return !text.empty() && (space(text.front()) || space(text.back()));
}

class SheetWriter {
 public:
  SheetWriter(const std::string& path, const SheetSource& source, ZipWriter& zip)
      : path_(path), source_(source), xml_(zip) {
    for (std::size_t c = 0; c < source.ColumnCount(); ++c) columnNames_.push_back(ColumnName(c));
  }

  void Write() {
    xml_.Put(kXmlDeclaration);
    xml_.Put(kSheetStart);
    WriteHead();
    xml_.Put("<sheetData>");
    for (std::size_t r = 0; r < source_.RowCount(); ++r) {
      WriteRow(r);
      source_.RowWritten(r);
    }
    xml_.Put("</sheetData>");
    xml_.Put(kSheetEnd);
    xml_.Flush();
  }

 private:
  void WriteHead() {
    const std::size_t rows = source_.RowCount();
    const std::size_t columns = source_.ColumnCount();
    xml_.Put("<dimension ref=\"A1");
    if (rows > 0 && columns > 0 && rows + columns > 2) {
      xml_.Put(":");
      xml_.Put(columnNames_.back());
      xml_.PutNumber(rows);
    }
    xml_.Put(
        "\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"
        "<sheetFormatPr defaultRowHeight=\"15\"/>");
    if (columns == 0) return;
    xml_.Put("<cols>");
    for (std::size_t c = 0; c < columns; ++c) {
      xml_.Put("<col min=\"");
      xml_.PutNumber(c + 1);
      xml_.Put("\" max=\"");
      xml_.PutNumber(c + 1);
      xml_.Put("\" width=\"");
      xml_.Put(ColumnWidth(SheetColumnPixels(source_.ColumnPixels(c))));
      xml_.Put("\" style=\"1\" customWidth=\"1\"/>");
    }
    xml_.Put("</cols>");
  }

  // A row with no text is left out, as spreadsheet programs do.
  void WriteRow(std::size_t r) {
    bool open = false;
    for (std::size_t c = 0; c < columnNames_.size(); ++c) {
      const std::string_view text = Text(r, c);
      if (text.empty()) continue;
      if (!open) {
        xml_.Put("<row r=\"");
        xml_.PutNumber(r + 1);
        xml_.Put("\">");
        open = true;
      }
      xml_.Put("<c r=\"");
      xml_.Put(columnNames_[c]);
      xml_.PutNumber(r + 1);
      xml_.Put(HasOuterSpace(text) ? "\" s=\"1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">"
                                   : "\" s=\"1\" t=\"inlineStr\"><is><t>");
      if (cp1251_)
        xml_.PutCp1251Text(text);
      else
        xml_.PutUtf8Text(text);
      xml_.Put("</t></is></c>");
    }
    if (open) xml_.Put("</row>");
  }

  // The cell's text with its escapes, in cp1251 (cp1251_ set) or UTF-8,
  // after the checks of its length; valid until the next call.
  std::string_view Text(std::size_t r, std::size_t c) {
    std::string_view text;
    std::size_t units = 0;
    cp1251_ = source_.HoldsCp1251(c);
    if (cp1251_) {
      text = source_.Cp1251Cell(r, c);
      units = text.size();  // every cp1251 character is one UTF-16 unit
    } else {
      source_.CellText(r, c, cell_);
      text = cell_;
      units = Utf16Length(text);
    }
    if (units > kXlsxMaxTextUnits)
      throw UserError(
          Tr("Файл «{0}» не записан: {1} — текст длиннее {2} знаков не помещается в ячейку .xlsx.", path_,
             CellPlace(r, c), kXlsxMaxTextUnits));
    if (!MayNeedEscapes(text)) return text;
    EncodeEscapes(text, escaped_);
    if ((cp1251_ ? escaped_.size() : Utf16Length(escaped_)) > kXlsxMaxTextUnits)
      throw UserError(
          Tr("Файл «{0}» не записан: {1} — с заменой управляющих знаков текст длиннее {2} знаков и "
             "не помещается в ячейку .xlsx.",
             path_, CellPlace(r, c), kXlsxMaxTextUnits));
    return escaped_;
  }

  const std::string& path_;
  const SheetSource& source_;
  XmlOut xml_;
  std::vector<std::string> columnNames_;
  std::string cell_, escaped_;
  bool cp1251_ = false;
};

void WritePart(ZipWriter& zip, const std::string& name, std::string_view xml) {
  zip.Begin(name);
  zip.Write(kXmlDeclaration);
  zip.Write(xml);
}

void WritePackage(const std::string& path, const SheetSource& source, std::ostream& out) {
  ZipWriter zip(out);
  WritePart(zip, "[Content_Types].xml", kContentTypes);
  WritePart(zip, "_rels/.rels", kPackageRelationships);
  WritePart(zip, "xl/workbook.xml", WorkbookXml(source.SheetName()));
  WritePart(zip, "xl/_rels/workbook.xml.rels", kWorkbookRelationships);
  WritePart(zip, "xl/styles.xml", kStyles);
  zip.Begin("xl/worksheets/sheet1.xml");
  SheetWriter(path, source, zip).Write();
  zip.Finish();
}

}  // namespace

void WriteXlsx(const std::string& path, const SheetSource& source) {
  // Refused before anything is written or converted.
  if (source.RowCount() > kXlsxMaxRows)
    throw UserError(Tr("Файл «{0}» не записан: в книге .xlsx не больше {1} строк.", path, kXlsxMaxRows));
  if (source.ColumnCount() > kXlsxMaxColumns)
    throw UserError(Tr("Файл «{0}» не записан: в книге .xlsx не больше {1} столбцов, а в таблице их {2}.",
                       path, kXlsxMaxColumns, source.ColumnCount()));
  try {
    WriteFileStreamed(path, [&](std::ostream& out) { WritePackage(path, source, out); });
  } catch (const std::bad_alloc&) {
    throw UserError(Tr("Не удалось записать файл «{0}»: не хватает памяти.", path));
  }
}

}  // namespace orvanel
