// .xls workbooks: read with FreeXL, written by our own BIFF8 writer.
#include <freexl.h>

#include <filesystem>
#include <system_error>

#include "biff8_writer.h"
#include "cell_text.h"
#include "shell/file_io.h"
#include "shell/user_error.h"
#include "workbook_backends.h"

namespace orvanel {
namespace {

// A FreeXL handle, closed whichever way reading ends.
class XlsFile {
 public:
  explicit XlsFile(const std::string& path) : path_(path) {
    const int result = freexl_open(path.c_str(), &handle_);
    if (result == FREEXL_OK) return;
    // A failed open may still hand back a handle (it does for a missing
    // file), and the destructor does not run when the constructor throws.
    if (handle_) freexl_close(handle_);
    std::error_code ec;
    if (result == FREEXL_FILE_NOT_FOUND || !std::filesystem::exists(std::filesystem::u8path(path), ec))
      throw UserError("Не удалось открыть файл «" + path + "» для чтения.");
    Fail(result);
  }
  ~XlsFile() {
    if (handle_) freexl_close(handle_);
  }
  XlsFile(const XlsFile&) = delete;
  XlsFile& operator=(const XlsFile&) = delete;

  const void* Handle() const { return handle_; }

  void Check(int result) const {
    if (result != FREEXL_OK) Fail(result);
  }

 private:
  [[noreturn]] void Fail(int result) const {
    throw UserError("Файл «" + path_ + "» — не книга .xls или повреждён (код FreeXL " +
                    std::to_string(result) + ").");
  }

  std::string path_;
  const void* handle_ = nullptr;
};

std::string CellText(const FreeXL_CellValue& value) {
  switch (value.type) {
    case FREEXL_CELL_INT:
      return std::to_string(value.value.int_value);
    case FREEXL_CELL_DOUBLE:
      return NumberText(value.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
      return value.value.text_value ? value.value.text_value : "";
    default:
      return {};
  }
}

}  // namespace

SheetRows ReadXls(const std::string& path) {
  XlsFile file(path);
  unsigned int password = 0;
  file.Check(freexl_get_info(file.Handle(), FREEXL_BIFF_PASSWORD, &password));
  if (password == FREEXL_BIFF_OBFUSCATED) throw UserError("Книга «" + path + "» защищена паролем.");
  unsigned int sheets = 0;
  file.Check(freexl_get_info(file.Handle(), FREEXL_BIFF_SHEET_COUNT, &sheets));
  if (sheets == 0) throw UserError("В книге «" + path + "» нет листов.");
  file.Check(freexl_select_active_worksheet(file.Handle(), 0));
  unsigned int rowCount = 0;
  unsigned short columnCount = 0;
  file.Check(freexl_worksheet_dimensions(file.Handle(), &rowCount, &columnCount));

  SheetRows rows;
  for (unsigned int r = 0; r < rowCount; ++r) {
    for (unsigned short c = 0; c < columnCount; ++c) {
      FreeXL_CellValue value;
      file.Check(freexl_get_cell_value(file.Handle(), r, c, &value));
      PutCell(rows, r, c, CellText(value));
    }
  }
  return rows;
}

void WriteXls(const std::string& path, const SheetRows& rows) {
  Bytes bytes;
  try {
    bytes = Biff8Workbook(rows);
  } catch (const UserError& error) {
    throw UserError("Файл «" + path + "» не записан: " + error.what());
  }
  WriteFileAtomically(path, bytes);
}

}  // namespace orvanel
