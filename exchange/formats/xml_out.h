#pragma once
// The XML of a package's large part (the .xlsx sheet, the .ods content),
// gathered into a buffer that goes to the zip writer whenever it fills:
// texts converted and escaped straight into it, with no copy per cell.

#include <cstddef>
#include <string>
#include <string_view>

#include "zip_writer.h"

namespace orvanel {

class XmlOut {
 public:
  explicit XmlOut(ZipWriter& zip);

  void Put(std::string_view text);
  void PutNumber(std::size_t value);
  // Text in UTF-8, with the XML entities it needs.
  void PutUtf8Text(std::string_view text);
  // Text in cp1251, converted to UTF-8 with the XML entities it needs.
  void PutCp1251Text(std::string_view text);
  // Hands what is gathered to the zip writer.
  void Flush();

 private:
  static constexpr std::size_t kBufferBytes = std::size_t{1} << 20;
  static constexpr std::size_t kSpare = 6;  // bytes a fixed-size copy may write past a character

  // Where size more bytes go (and a few to spare for a fixed-size copy).
  char* Room(std::size_t size);

  ZipWriter& zip_;
  std::string buffer_;
  std::size_t used_ = 0;
};

}  // namespace orvanel
