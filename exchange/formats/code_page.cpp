#include "code_page.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <cerrno>

#include "shell/user_error.h"
#include "tables/ui_text.h"
#include "tables/unicode.h"

namespace orvanel {
namespace {

constexpr unsigned kCp1251 = 1251;

[[noreturn]] void Unsupported(unsigned codePage) {
  throw UserError(Tr("кодовая страница {0} текстов книги не поддерживается.", codePage));
}

}  // namespace

#ifdef _WIN32
// Windows converts its own code pages; the numbers a workbook gives for the
// Mac and early Windows pages are mapped to the system's.
namespace {

unsigned SystemCodePage(unsigned codePage) {
  switch (codePage) {
    case 367:
      return 20127;
    case 32768:
      return 10000;
    case 32769:
      return 1252;
    default:
      return codePage;
  }
}

// The UTF-16 of bytes, or nothing when one of them has no character.
bool Widen(unsigned codePage, std::string_view bytes, std::u16string& out) {
  if (bytes.empty()) return true;
  const int size = static_cast<int>(bytes.size());
  const int units = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (units <= 0) return false;
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), units);
  out.append(wide.begin(), wide.end());
  return true;
}

}  // namespace

CodePageText::CodePageText(unsigned codePage) : codePage_(codePage) {
  CPINFO info;
  if (codePage != kCp1251 && !GetCPInfo(SystemCodePage(codePage), &info)) Unsupported(codePage);
}

CodePageText::~CodePageText() = default;

std::string CodePageText::ToUtf8(std::string_view bytes) const {
  if (codePage_ == kCp1251) return Cp1251ToUtf8(bytes);
  const unsigned page = SystemCodePage(codePage_);
  std::u16string units;
  if (Widen(page, bytes, units)) return Utf16ToUtf8(units);
  // Some byte has no character: byte by byte, each such one as U+FFFD.
  units.clear();
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (!Widen(page, bytes.substr(i, 1), units)) units.push_back(u'\uFFFD');
  return Utf16ToUtf8(units);
}

#else
namespace {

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

CodePageText::CodePageText(unsigned codePage) : codePage_(codePage) {
  if (codePage == kCp1251) return;  // the project's own table, the same on every system
  const iconv_t converter = iconv_open("UTF-8", IconvName(codePage).c_str());
  // iconv_open tells a failure by the descriptor (iconv_t)-1.
  if (converter == reinterpret_cast<iconv_t>(-1)) Unsupported(codePage);  // NOLINT(performance-no-int-to-ptr)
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
  // The pages with combining marks (1255, 1258) hold back the last letter
  // in case a mark follows: it comes out when the converter is flushed.
  char* to = buffer;
  std::size_t room = sizeof buffer;
  iconv(Descriptor(converter_), nullptr, nullptr, &to, &room);
  out.append(buffer, static_cast<std::size_t>(to - buffer));
  return out;
}
#endif

}  // namespace orvanel
