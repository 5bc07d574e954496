#pragma once
// Text for a Windows console. A console shows the bytes a program writes in
// its own code page (866 on a Russian Windows), so UTF-8 would read as
// box-drawing characters; text for a console goes through its wide-character
// interface instead, whatever its code page. Files and pipes still get the
// UTF-8 bytes as they are. Only the Windows builds use the console parts.

#include <cstddef>
#include <string_view>

#ifdef _WIN32
#include <memory>
#include <ostream>
#endif

namespace orvanel {

// How many bytes at the start of `text` end where a UTF-8 sequence ends: all
// of them unless the last sequence is cut short, which waits for the bytes
// of the next write. Bytes that are no UTF-8 at all count as ending there.
std::size_t CompleteUtf8Length(std::string_view text);

#ifdef _WIN32

// Standard output or standard error.
enum class StandardStream { Output, Error };

// Writes `text` (UTF-8) to the console that the stream shows, and says true;
// says false, writing nothing, when the stream is a file or a pipe, which
// then take the bytes themselves. A program without a console of its own (the
// editor, a GUI program) that was started from one writes into that console.
bool WriteToConsole(StandardStream stream, std::string_view text);

// For the life of the object, `out` and `err` (the tool's std::cout and
// std::cerr) write through the console where standard output or standard
// error is one; a stream that is a file or a pipe stays as it is. Flushes
// and gives the streams back their own buffers at the end.
class ConsoleStreams {
 public:
  ConsoleStreams(std::ostream& out, std::ostream& err);
  ~ConsoleStreams();
  ConsoleStreams(const ConsoleStreams&) = delete;
  ConsoleStreams& operator=(const ConsoleStreams&) = delete;

 private:
  struct Redirect;
  std::unique_ptr<Redirect> out_;
  std::unique_ptr<Redirect> err_;
};

#endif

}  // namespace orvanel
