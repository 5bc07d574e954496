// Text for a Windows console: a UTF-8 sequence split between two writes
// waits for its end, and under Windows (Wine in the tests) what the tool
// writes through std::cout reads back from a console screen as the
// characters it was, Russian included.
#include "cli/windows_console.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#ifdef _WIN32
#include <windows.h>

#include <ostream>
#include <sstream>
#endif

namespace orvanel::test {
namespace {

TEST(WindowsConsoleTest, ATextEndsWhereItsLastUtf8SequenceEnds) {
  struct Case {
    std::string_view text;
    std::size_t complete;
  };
  const Case cases[] = {
      {"", 0},
      {"abc", 3},
      {"\xD0\xAF", 2},              // Я whole
      {"a\xD0", 1},                 // Я's first byte alone
      {"\xE2\x82\xAC", 3},          // € whole
      {"a\xE2\x82", 1},             // € without its last byte
      {"a\xE2", 1},                 // € with its first byte alone
      {"\xF0\x9F\x98\x80", 4},      // an emoji whole
      {"ab\xF0\x9F\x98", 2},        // an emoji without its last byte
      {"\xD0\xAF\x80\x80\x80", 5},  // stray continuation bytes: no sequence to wait for
      {"a\xFF", 2},                 // no UTF-8 lead byte
      {"\xD0\xAF\xD0", 2},          // a whole letter, then the start of the next
  };
  for (const Case& c : cases)
    EXPECT_EQ(CompleteUtf8Length(c.text), c.complete) << testing::PrintToString(c.text);
}

#ifdef _WIN32

// A console screen of the test's own as standard output, for the life of
// the object, in the console of the run or, when it has none, in a console
// made for it; the run's own handles and code page come back at the end.
class OwnScreen {
 public:
  OwnScreen()
      : output_(GetStdHandle(STD_OUTPUT_HANDLE)),
        error_(GetStdHandle(STD_ERROR_HANDLE)),
        input_(GetStdHandle(STD_INPUT_HANDLE)),
        made_(AllocConsole() != 0),
        codePage_(GetConsoleOutputCP()),
        screen_(CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr)) {
    if (!Made()) return;
    SetStdHandle(STD_OUTPUT_HANDLE, screen_);
    // The code page of a Russian Windows console: UTF-8 written as bytes
    // would read as other letters there.
    SetConsoleOutputCP(866);
  }
  ~OwnScreen() {
    SetStdHandle(STD_OUTPUT_HANDLE, output_);
    SetStdHandle(STD_ERROR_HANDLE, error_);
    SetStdHandle(STD_INPUT_HANDLE, input_);
    if (Made()) {
      SetConsoleOutputCP(codePage_);
      CloseHandle(screen_);
    }
    if (made_) FreeConsole();
  }
  OwnScreen(const OwnScreen&) = delete;
  OwnScreen& operator=(const OwnScreen&) = delete;

  bool Made() const { return screen_ != INVALID_HANDLE_VALUE; }

  // The first row of the screen, without the spaces after the text.
  std::wstring FirstRow() const {
    wchar_t row[80] = {};
    DWORD read = 0;
    ReadConsoleOutputCharacterW(screen_, row, 80, COORD{0, 0}, &read);
    std::wstring text(row, read);
    text.erase(text.find_last_not_of(L' ') + 1);
    return text;
  }

 private:
  HANDLE output_;
  HANDLE error_;
  HANDLE input_;
  bool made_;
  UINT codePage_;
  HANDLE screen_;
};

TEST(WindowsConsoleTest, RussianWrittenInPiecesReadsBackFromTheConsole) {
  const OwnScreen screen;
  if (!screen.Made()) GTEST_SKIP() << "no console screen could be made";
  std::ostringstream outBytes;
  std::ostringstream errBytes;
  std::ostream out(outBytes.rdbuf());
  std::ostream err(errBytes.rdbuf());
  {
    const ConsoleStreams streams(out, err);
    // Each letter's two bytes in two writes, flushed between them.
    const std::string text = "Файл: \xD1\x8F\xD1\x87\xD0\xB5\xD0\xB9\xD0\xBA\xD0\xB0";
    for (char byte : text) out << byte << std::flush;
    EXPECT_TRUE(out.good());
  }
  EXPECT_EQ(screen.FirstRow(), L"Файл: ячейка");
  EXPECT_EQ(outBytes.str(), "") << "the console took the text, not the stream's own buffer";
}

TEST(WindowsConsoleTest, AStreamThatIsNoConsoleKeepsItsBytes) {
  // Standard output of the test run is a file or a pipe, never a console.
  if (GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_CHAR) GTEST_SKIP() << "run in a console";
  std::ostringstream outBytes;
  std::ostringstream errBytes;
  std::ostream out(outBytes.rdbuf());
  std::ostream err(errBytes.rdbuf());
  {
    const ConsoleStreams streams(out, err);
    out << "Файл";
  }
  EXPECT_EQ(outBytes.str(), "Файл");
}

#endif

}  // namespace
}  // namespace orvanel::test
