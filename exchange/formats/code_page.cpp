#include "code_page.h"

#include <iconv.h>

#include <cerrno>

#include "shell/user_error.h"
#include "tables/unicode.h"

namespace orvanel {
namespace {

constexpr unsigned kCp1251 = 1251;

std::string IconvName(unsigned codePage) {
  switch (codePage) {
    case 367:
      return "ASCII";
    case 10000:
    case 32768:
      return "MACINTOSH";
    case 10007:
      return "MAC-CYRILLIC";
    case 32769:
      return "CP1252";
    default:
      return "CP" + std::to_string(codePage);
  }
}

iconv_t Descriptor(void* converter) { return static_cast<iconv_t>(converter); }

}  // namespace

CodePageText::CodePageText(unsigned codePage) {
  if (codePage == kCp1251) return;  // the project's own table, the same on every system
  const iconv_t converter = iconv_open("UTF-8", IconvName(codePage).c_str());
  // iconv_open tells a failure by the descriptor (iconv_t)-1.
  if (converter == reinterpret_cast<iconv_t>(-1))  // NOLINT(performance-no-int-to-ptr)
    throw UserError("кодовая страница " + std::to_string(codePage) + " текстов книги не поддерживается.");
  converter_ = converter;
}

CodePageText::~CodePageText() {
  if (converter_) iconv_close(Descriptor(converter_));
}

std::string CodePageText::ToUtf8(std::string_view bytes) const {
  if (!converter_) return Cp1251ToUtf8(bytes);
  std::string out;
  iconv(Descriptor(converter_), nullptr, nullptr, nullptr, nullptr);  // a fresh start for each text
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char buffer[256];
  while (inLeft > 0) {
    char* to = buffer;
    std::size_t room = sizeof buffer;
    const std::size_t done = iconv(Descriptor(converter_), &in, &inLeft, &to, &room);
    out.append(buffer, static_cast<std::size_t>(to - buffer));
    if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
      // A byte with no character in the page (or a cut multi-byte one).
      out += "\xEF\xBF\xBD";
      ++in;
      --inLeft;
    }
  }
  return out;
}

}  // namespace orvanel
