#pragma once
// 8-bit texts of older workbooks, in the Windows code page the workbook
// names, as UTF-8.

#include <string>
#include <string_view>

namespace orvanel {

class CodePageText {
 public:
  // The code page by its Windows number (1251, 1252, ...; 10000 and 32768
  // for Mac Roman, 32769 for the old Windows Latin of early versions).
  // Throws UserError for a number it cannot convert from.
  explicit CodePageText(unsigned codePage);
  ~CodePageText();
  CodePageText(const CodePageText&) = delete;
  CodePageText& operator=(const CodePageText&) = delete;

  // bytes as UTF-8; a byte the code page leaves unassigned becomes U+FFFD.
  std::string ToUtf8(std::string_view bytes) const;

 private:
  [[maybe_unused]] unsigned codePage_;  // read by the Windows conversion only
  void* converter_ = nullptr;           // an iconv descriptor, for the pages other than 1251 (not on Windows)
};

}  // namespace orvanel
