// .ods workbooks written as a zip package through minizip: content.xml is
// made row by row and deflated as it goes, so memory stays flat however
// large the sheet. Every cell is a text cell in the text format, every
// column as wide as the table's layout has it.
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "column_widths.h"
#include "ods_workbook.h"
#include "shell/file_errors.h"
#include "shell/file_save.h"
#include "shell/user_error.h"
#include "tables/ui_text.h"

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

// A failed call of minizip, by the reason the system gave when there is one
// (a full disk, a file-size limit), which the save then names.
[[noreturn]] void WriteFailed(const std::string& path) {
  if (errno != 0) throw std::system_error(LastError());
  throw UserError(Tr("Не удалось записать файл «{0}»: ошибка записи (возможно, на диске нет места).", path));
}

// Appends text with the characters XML gives a meaning escaped.
void AppendXml(std::string& out, std::string_view text) {
  for (const char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '"')
      out += "&quot;";
    else
      out += c;
  }
}

void AppendSpaces(std::string& out, std::size_t count) {
  out += "<text:s";
  if (count > 1) out += " text:c=\"" + std::to_string(count) + "\"";
  out += "/>";
}

bool IsOrdinary(char c) { return c != ' ' && c != '\t' && c != '\n'; }

// Appends a cell's text as paragraphs, one for each line, a tab as
// <text:tab/>. A reader of the format takes a run of white space in the
// text as one space and drops it at a paragraph's ends, so every space but
// a single one between two other characters is written as <text:s/>.
void AppendParagraphs(std::string& out, std::string_view text) {
  out += "<text:p>";
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n') {
      out += "</text:p><text:p>";
      ++i;
    } else if (c == '\t') {
      out += "<text:tab/>";
      ++i;
    } else if (c == ' ') {
      std::size_t end = i;
      while (end < text.size() && text[end] == ' ') ++end;
      const bool between = i > 0 && IsOrdinary(text[i - 1]) && end < text.size() && IsOrdinary(text[end]);
      const std::size_t plain = between ? 1 : 0;
      if (plain) out += ' ';
      if (end - i > plain) AppendSpaces(out, end - i - plain);
      i = end;
    } else {
      std::size_t end = i;
      while (end < text.size() && IsOrdinary(text[end])) ++end;
      AppendXml(out, text.substr(i, end - i));
      i = end;
    }
  }
  out += "</text:p>";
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

// An open package being written; closed (and the file left broken, for the
// save to remove) if the writing stops early.
class OdsPackage {
 public:
  OdsPackage(const std::string& path, const std::string& temporaryPath)
      : path_(path), zip_((errno = 0, zipOpen64(temporaryPath.c_str(), APPEND_STATUS_CREATE))) {
    if (!zip_) WriteFailed(path_);
  }
  ~OdsPackage() {
    if (zip_) zipClose(zip_, nullptr);
  }
  OdsPackage(const OdsPackage&) = delete;
  OdsPackage& operator=(const OdsPackage&) = delete;

  // A new member; stored as it is, or deflated.
  void Begin(const char* name, bool deflated) {
    zip_fileinfo info{};
    errno = 0;
    if (zipOpenNewFileInZip64(zip_, name, &info, nullptr, 0, nullptr, 0, nullptr, deflated ? Z_DEFLATED : 0,
                              deflated ? Z_DEFAULT_COMPRESSION : 0, 0) != ZIP_OK)
      WriteFailed(path_);
  }
  void Write(std::string_view bytes) {
    errno = 0;
    if (!bytes.empty() &&
        zipWriteInFileInZip(zip_, bytes.data(), static_cast<unsigned>(bytes.size())) != ZIP_OK)
      WriteFailed(path_);
  }
  void End() {
    errno = 0;
    if (zipCloseFileInZip(zip_) != ZIP_OK) WriteFailed(path_);
  }
  void Close() {
    errno = 0;
    const int closed = zipClose(zip_, nullptr);
    zip_ = nullptr;
    if (closed != ZIP_OK) WriteFailed(path_);
  }

 private:
  const std::string& path_;
  zipFile zip_;
};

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

// Appends a cell of text, refusing a character the format cannot hold.
void AppendTextCell(std::string& out, const std::string& path, std::size_t row, std::size_t column,
                    std::string_view text) {
  const std::size_t forbidden = ForbiddenCharacter(text);
  if (forbidden != std::string_view::npos)
    throw UserError(
        Tr("Файл «{0}» не записан: {1} — управляющий знак {2} не помещается в книгу .ods; "
           "сохраните таблицу как .xlsx.",
           path, CellPlace(row, column), CodePointName(text[forbidden])));
  out += "<table:table-cell office:value-type=\"string\">";
  AppendParagraphs(out, text);
  out += "</table:table-cell>";
}

// Writes the column styles and columns, then the rows.
void WriteContent(const std::string& path, OdsPackage& package, const SheetSource& source) {
  const std::size_t columns = source.ColumnCount();
  std::string out = kContentStart;
  const std::vector<std::size_t> columnStyle = AppendColumnStyles(out, source);
  out += "</office:automatic-styles><office:body><office:spreadsheet><table:table table:name=\"" +
         source.SheetName() + "\">";
  for (std::size_t c = 0; c < columns; ++c)
    out += "<table:table-column table:style-name=\"co" + std::to_string(columnStyle[c]) +
           "\" table:default-cell-style-name=\"ce1\"/>";
  if (columns == 0) out += "<table:table-column table:default-cell-style-name=\"ce1\"/>";

  constexpr std::size_t kPart = std::size_t{1} << 20;
  std::vector<std::string> cells(columns);
  for (std::size_t r = 0; r < source.RowCount(); ++r) {
    std::size_t used = 0;  // cells up to the last that holds a text
    for (std::size_t c = 0; c < columns; ++c) {
      source.CellText(r, c, cells[c]);
      if (!cells[c].empty()) used = c + 1;
    }
    out += "<table:table-row>";
    std::size_t empty = 0;  // empty cells not yet written
    for (std::size_t c = 0; c < used; ++c) {
      if (cells[c].empty()) {
        ++empty;
        continue;
      }
      if (empty > 0) {
        out += empty == 1
                   ? "<table:table-cell/>"
                   : "<table:table-cell table:number-columns-repeated=\"" + std::to_string(empty) + "\"/>";
        empty = 0;
      }
      AppendTextCell(out, path, r, c, cells[c]);
    }
    if (used == 0) out += "<table:table-cell/>";
    out += "</table:table-row>";
    if (out.size() >= kPart) {
      package.Write(out);
      out.clear();
    }
    source.RowWritten(r);
  }
  out += "</table:table></office:spreadsheet></office:body></office:document-content>";
  package.Write(out);
}

}  // namespace

void WriteOds(const std::string& path, const SheetSource& source) {
  // Refused before anything is written or converted.
  if (source.RowCount() > kOdsMaxRows)
    throw UserError(Tr("Файл «{0}» не записан: в книге .ods не больше {1} строк.", path, kOdsMaxRows));
  if (source.ColumnCount() > kOdsMaxColumns)
    throw UserError(Tr("Файл «{0}» не записан: в книге .ods не больше {1} столбцов, а в таблице их {2}.",
                       path, kOdsMaxColumns, source.ColumnCount()));
  WriteFileThrough(path, [&](const std::string& temporaryPath) {
    OdsPackage package(path, temporaryPath);
    // The type first and stored as it is, so that it can be seen at a fixed offset.
    package.Begin("mimetype", false);
    package.Write(kMimeType);
    package.End();
    package.Begin("META-INF/manifest.xml", true);
    package.Write(kManifest);
    package.End();
    package.Begin("content.xml", true);
    WriteContent(path, package, source);
    package.End();
    package.Close();
  });
}

}  // namespace orvanel
