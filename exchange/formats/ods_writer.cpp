// .ods workbooks written as a zip package through our zip writer, as .xlsx
// is: content.xml is made a row at a time into a buffer that the writer
// deflates on all cores as it fills, so memory stays flat however large the
// sheet and every write is checked where it is made. Every cell is a text
// cell in the text format, every column as wide as the table's layout has it.
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "column_widths.h"
#include "ods_workbook.h"
#include "shell/file_save.h"
#include "shell/user_error.h"
#include "tables/ui_text.h"
#include "tables/unicode.h"
#include "xml_out.h"
#include "zip_writer.h"

namespace orvanel {
namespace {

constexpr char kMimeType[] = "application/vnd.oasis.opendocument.spreadsheet";

constexpr char kManifest[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
    "manifest:version=\"1.2\">"
    "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
    "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
    "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
    "</manifest:manifest>";

// The start of content.xml up to the column styles: the text format ("@",
// so that what a user types stays text) and the cell style that uses it.
constexpr char kContentStart[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" office:version=\"1.2\">"
    "<office:automatic-styles>"
    "<number:text-style style:name=\"N100\"><number:text-content/></number:text-style>"
    "<style:style style:name=\"ce1\" style:family=\"table-cell\" style:data-style-name=\"N100\"/>";

bool IsOrdinary(char c) { return c != ' ' && c != '\t' && c != '\n'; }

// Whether a text goes into its paragraph as it stands: one line, no tab or
// control character, no space at either end and none beside another, so
// that no reader of the format folds or drops a space of it. Most cells
// are so; the bytes that decide are ASCII, alike in cp1251 and UTF-8.
bool IsPlainParagraph(std::string_view text) {
  if (text.empty() || text.front() == ' ' || text.back() == ' ') return false;
  char before = 0;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || (c == ' ' && before == ' ')) return false;
    before = c;
  }
  return true;
}

void PutSpaces(XmlOut& out, std::size_t count) {
  if (count == 1) return out.Put("<text:s/>");
  out.Put("<text:s text:c=\"");
  out.PutNumber(count);
  out.Put("\"/>");
}

// Puts a cell's UTF-8 text as paragraphs, one for each line, a tab as
// <text:tab/>. A reader of the format takes a run of white space in the
// text as one space and drops it at a paragraph's ends, so every space but
// a single one between two other characters is written as <text:s/>.
void PutParagraphs(XmlOut& out, std::string_view text) {
  out.Put("<text:p>");
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n') {
      out.Put("</text:p><text:p>");
      ++i;
    } else if (c == '\t') {
      out.Put("<text:tab/>");
      ++i;
    } else if (c == ' ') {
      std::size_t end = i;
      while (end < text.size() && text[end] == ' ') ++end;
      const bool between = i > 0 && IsOrdinary(text[i - 1]) && end < text.size() && IsOrdinary(text[end]);
      const std::size_t plain = between ? 1 : 0;
      if (plain) out.Put(" ");
      if (end - i > plain) PutSpaces(out, end - i - plain);
      i = end;
    } else {
      std::size_t end = i;
      while (end < text.size() && IsOrdinary(text[end])) ++end;
      out.PutUtf8Text(text.substr(i, end - i));
      i = end;
    }
  }
  out.Put("</text:p>");
}

// The first character of text that an .ods cell cannot hold: a control
// character other than tab and line feed, which XML text cannot carry (a
// carriage return would read back as a line feed); npos when there is none.
std::size_t ForbiddenCharacter(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 && byte != '\t' && byte != '\n') return i;
  }
  return std::string_view::npos;
}

// A control character as a message names it: "U+0001".
std::string CodePointName(char c) {
  char name[8];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(static_cast<unsigned char>(c)));
  return name;
}

// A column width in inches, from pixels at 96 to the inch.
std::string Inches(int pixels) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4fin", pixels / 96.0);
  return buffer;
}

// Appends a column style for each width the source's columns have; returns
// each column's style number.
std::vector<std::size_t> AppendColumnStyles(std::string& out, const SheetSource& source) {
  std::map<int, std::size_t> styleOfWidth;
  std::vector<std::size_t> columnStyle(source.ColumnCount());
  for (std::size_t c = 0; c < columnStyle.size(); ++c) {
    const int pixels = SheetColumnPixels(source.ColumnPixels(c));
    const auto [at, added] = styleOfWidth.emplace(pixels, styleOfWidth.size() + 1);
    if (added)
      out += "<style:style style:name=\"co" + std::to_string(at->second) +
             "\" style:family=\"table-column\"><style:table-column-properties style:column-width=\"" +
             Inches(pixels) + "\"/></style:style>";
    columnStyle[c] = at->second;
  }
  return columnStyle;
}

// content.xml, made a row at a time.
class ContentWriter {
 public:
  ContentWriter(const std::string& path, const SheetSource& source, ZipWriter& zip)
      : path_(path), source_(source), out_(zip), cells_(source.ColumnCount()), cp1251_(cells_.size()) {
    for (std::size_t c = 0; c < cp1251_.size(); ++c) cp1251_[c] = source.HoldsCp1251(c);
  }

  void Write() {
    WriteHead();
    for (std::size_t r = 0; r < source_.RowCount(); ++r) {
      WriteRow(r);
      source_.RowWritten(r);
    }
    out_.Put("</table:table></office:spreadsheet></office:body></office:document-content>");
    out_.Flush();
  }

 private:
  // The styles and the columns.
  void WriteHead() {
    const std::size_t columns = source_.ColumnCount();
    std::string head = kContentStart;
    const std::vector<std::size_t> columnStyle = AppendColumnStyles(head, source_);
    head += "</office:automatic-styles><office:body><office:spreadsheet><table:table table:name=\"" +
            source_.SheetName() + "\">";
    for (std::size_t c = 0; c < columns; ++c)
      head += "<table:table-column table:style-name=\"co" + std::to_string(columnStyle[c]) +
              "\" table:default-cell-style-name=\"ce1\"/>";
    if (columns == 0) head += "<table:table-column table:default-cell-style-name=\"ce1\"/>";
    out_.Put(head);
  }

  // A row of cells up to its last that holds a text; the empty ones before
  // it as repeated empty cells.
  void WriteRow(std::size_t r) {
    std::size_t used = 0;
    for (std::size_t c = 0; c < cells_.size(); ++c) {
      cells_[c] = Cell(r, c);
      if (!cells_[c].empty()) used = c + 1;
    }
    out_.Put("<table:table-row>");
    std::size_t empty = 0;  // empty cells not yet written
    for (std::size_t c = 0; c < used; ++c) {
      if (cells_[c].empty()) {
        ++empty;
        continue;
      }
      if (empty == 1) out_.Put("<table:table-cell/>");
      if (empty > 1) {
        out_.Put("<table:table-cell table:number-columns-repeated=\"");
        out_.PutNumber(empty);
        out_.Put("\"/>");
      }
      empty = 0;
      WriteTextCell(r, c);
    }
    if (used == 0) out_.Put("<table:table-cell/>");
    out_.Put("</table:table-row>");
  }

  // The cell's text, as the source holds it (cp1251 or UTF-8).
  std::string_view Cell(std::size_t r, std::size_t c) {
    if (cp1251_[c]) return source_.Cp1251Cell(r, c);
    source_.CellText(r, c, texts_[c]);
    return texts_[c];
  }

  // A cell of text, refusing a character the format cannot hold.
  void WriteTextCell(std::size_t r, std::size_t c) {
    const std::string_view text = cells_[c];
    out_.Put("<table:table-cell office:value-type=\"string\">");
    if (IsPlainParagraph(text)) {
      out_.Put("<text:p>");
      if (cp1251_[c])
        out_.PutCp1251Text(text);
      else
        out_.PutUtf8Text(text);
      out_.Put("</text:p>");
    } else {
      const std::size_t forbidden = ForbiddenCharacter(text);
      if (forbidden != std::string_view::npos)
        throw UserError(
            Tr("Файл «{0}» не записан: {1} — управляющий знак {2} не помещается в книгу .ods; "
               "сохраните таблицу как .xlsx.",
               path_, CellPlace(r, c), CodePointName(text[forbidden])));
      if (cp1251_[c]) {
        utf8_ = Cp1251ToUtf8(text);
        PutParagraphs(out_, utf8_);
      } else {
        PutParagraphs(out_, text);
      }
    }
    out_.Put("</table:table-cell>");
  }

  const std::string& path_;
  const SheetSource& source_;
  XmlOut out_;
  std::vector<std::string_view> cells_;  // of the row being written
  std::vector<std::string> texts_ = std::vector<std::string>(cells_.size());
  std::string utf8_;
  std::vector<bool> cp1251_;  // for each column, whether the source holds it as cp1251
};

void WritePackage(const std::string& path, const SheetSource& source, std::ostream& out) {
  ZipWriter zip(out);
  // The type first and stored as it is, so that it can be seen at a fixed offset.
  zip.AddStored("mimetype", kMimeType);
  zip.Begin("META-INF/manifest.xml");
  zip.Write(kManifest);
  zip.Begin("content.xml");
  ContentWriter(path, source, zip).Write();
  zip.Finish();
}

}  // namespace

void WriteOds(const std::string& path, const SheetSource& source) {
  // Refused before anything is written or converted.
  if (source.RowCount() > kOdsMaxRows)
    throw UserError(Tr("Файл «{0}» не записан: в книге .ods не больше {1} строк.", path, kOdsMaxRows));
  if (source.ColumnCount() > kOdsMaxColumns)
    throw UserError(Tr("Файл «{0}» не записан: в книге .ods не больше {1} столбцов, а в таблице их {2}.",
                       path, kOdsMaxColumns, source.ColumnCount()));
  try {
    WriteFileStreamed(path, [&](std::ostream& out) { WritePackage(path, source, out); });
  } catch (const std::bad_alloc&) {
    throw UserError(Tr("Не удалось записать файл «{0}»: не хватает памяти.", path));
  }
}

}  // namespace orvanel
