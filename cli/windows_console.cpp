#include "cli/windows_console.h"

#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#include <streambuf>
#include <string>
#endif

namespace orvanel {

std::size_t CompleteUtf8Length(std::string_view text) {
  const std::size_t size = text.size();
  // The last lead byte, if any of the last three bytes is one, says how long
  // its sequence is; before it every sequence has ended.
  for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
    const auto byte = static_cast<unsigned char>(text[size - back]);
    if ((byte & 0xC0U) == 0x80U) continue;  // a continuation byte
    std::size_t length = 1;
    if (byte >= 0xF0U && byte < 0xF8U) {
      length = 4;
    } else if (byte >= 0xE0U && byte < 0xF0U) {
      length = 3;
    } else if (byte >= 0xC0U && byte < 0xE0U) {
      length = 2;
    }
    return length > back ? size - back : size;
  }
  return size;
}

#ifdef _WIN32

namespace {

// The console that standard output or error shows, or none when it is a
// file, a pipe or absent.
HANDLE StandardConsole(StandardStream stream) {
  const HANDLE handle = GetStdHandle(stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || GetConsoleMode(handle, &mode) == 0)
    return nullptr;
  return handle;
}

// A GUI program started from a console has no standard handles; it joins
// the console of the program that started it, once, and writes into it.
HANDLE ParentConsole() {
  static const HANDLE console = [] {
    if (AttachConsole(ATTACH_PARENT_PROCESS) == 0) return HANDLE{nullptr};
    const HANDLE output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    return output == INVALID_HANDLE_VALUE ? HANDLE{nullptr} : output;
  }();
  return console;
}

// Writes UTF-8 text as UTF-16 through WriteConsoleW, in pieces that end
// where a UTF-8 sequence ends; bytes that are no UTF-8 show as U+FFFD.
bool WriteWide(HANDLE console, std::string_view text) {
  constexpr std::size_t kPiece = 8192;
  while (!text.empty()) {
    std::size_t length = CompleteUtf8Length(text.substr(0, kPiece));
    if (length == 0) length = std::min(text.size(), kPiece);  // a sequence cut short at the very end
    const int bytes = static_cast<int>(length);
    const int units = MultiByteToWideChar(CP_UTF8, 0, text.data(), bytes, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), bytes, wide.data(), units);
    const wchar_t* next = wide.data();
    auto left = static_cast<DWORD>(units);
    while (left > 0) {
      DWORD written = 0;
      if (WriteConsoleW(console, next, left, &written, nullptr) == 0 || written == 0) return false;
      next += written;
      left -= written;
    }
    text.remove_prefix(length);
  }
  return true;
}

// A stream buffer that writes into a console; a UTF-8 sequence split
// between two writes waits for its last bytes.
class ConsoleBuffer final : public std::streambuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) {}

  // Writes what is left, a sequence cut short included.
  bool Finish() { return Write(pending_.size()); }

 protected:
  int_type overflow(int_type ch) override {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return sync() == 0 ? traits_type::not_eof(ch) : ch;
    pending_.push_back(traits_type::to_char_type(ch));
    return WriteWhenFull() ? ch : traits_type::eof();
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    pending_.append(text, static_cast<std::size_t>(count));
    return WriteWhenFull() ? count : 0;
  }
  int sync() override { return Write(CompleteUtf8Length(pending_)) ? 0 : -1; }

 private:
  bool WriteWhenFull() { return pending_.size() < 4096 || sync() == 0; }
  bool Write(std::size_t length) {
    const bool written = WriteWide(console_, std::string_view(pending_).substr(0, length));
    pending_.erase(0, length);
    return written;
  }

  HANDLE console_;
  std::string pending_;
};

}  // namespace

bool WriteToConsole(StandardStream stream, std::string_view text) {
  HANDLE console = StandardConsole(stream);
  if (console == nullptr) {
    const HANDLE handle =
        GetStdHandle(stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) return false;  // a file or a pipe
    console = ParentConsole();
    if (console == nullptr) return false;
  }
  WriteWide(console, text);
  return true;
}

struct ConsoleStreams::Redirect {
  Redirect(std::ostream& stream, HANDLE console)
      : stream(stream), buffer(console), own(stream.rdbuf(&buffer)) {}
  ~Redirect() {
    stream.flush();
    if (!buffer.Finish()) stream.setstate(std::ios::badbit);
    stream.rdbuf(own);
  }
  Redirect(const Redirect&) = delete;
  Redirect& operator=(const Redirect&) = delete;

  std::ostream& stream;
  ConsoleBuffer buffer;
  std::streambuf* own;
};

ConsoleStreams::ConsoleStreams(std::ostream& out, std::ostream& err) {
  if (HANDLE console = StandardConsole(StandardStream::Output))
    out_ = std::make_unique<Redirect>(out, console);
  if (HANDLE console = StandardConsole(StandardStream::Error))
    err_ = std::make_unique<Redirect>(err, console);
}

ConsoleStreams::~ConsoleStreams() = default;

#endif

}  // namespace orvanel
