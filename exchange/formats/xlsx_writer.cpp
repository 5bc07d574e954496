// Writes .xlsx workbooks through libxlsxwriter, a row at a time, and checks
// every part of what it wrote.
#include <xlsxwriter.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>
#include <system_error>

#include "column_widths.h"
#include "shell/file_io.h"
#include "shell/user_error.h"
#include "xlsx_escapes.h"
#include "xlsx_workbook.h"
#include "xlsx_zip_reader.h"
#include "xml_stream.h"

namespace orvanel {

static_assert(kXlsxMaxRows == LXW_ROW_MAX && kXlsxMaxColumns == LXW_COL_MAX);

namespace {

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
      if (Utf16Length(cell) > kXlsxMaxTextUnits)
        throw UserError("Файл «" + path + "» не записан: " + CellPlace(r, c) + " — текст длиннее " +
                        std::to_string(kXlsxMaxTextUnits) + " знаков не помещается в ячейку .xlsx.");
      EncodeEscapes(cell, escaped);
      const lxw_error error = worksheet_write_string(sheet, static_cast<lxw_row_t>(r),
                                                     static_cast<lxw_col_t>(c), escaped.c_str(), text);
      if (error == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
        throw UserError("Файл «" + path + "» не записан: " + CellPlace(r, c) +
                        " — с заменой управляющих знаков текст длиннее " + std::to_string(kXlsxMaxTextUnits) +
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
      if (!NameEndsWith(name, ".xml") && !NameEndsWith(name, ".rels")) continue;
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
  if (source.RowCount() > kXlsxMaxRows)
    throw UserError("Файл «" + path + "» не записан: в книге .xlsx не больше " +
                    std::to_string(kXlsxMaxRows) + " строк.");
  if (source.ColumnCount() > kXlsxMaxColumns)
    throw UserError("Файл «" + path + "» не записан: в книге .xlsx не больше " +
                    std::to_string(kXlsxMaxColumns) + " столбцов, а в таблице их " +
                    std::to_string(source.ColumnCount()) + ".");
  WriteFileThrough(path, [&](const std::string& temporaryPath) {
    WriteSheet(path, temporaryPath, source);
    CheckWrittenParts(path, temporaryPath);
  });
}

}  // namespace orvanel
