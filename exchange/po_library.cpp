#include "po_library.h"

#include <gettext-po.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "shell/file_errors.h"
#include "shell/file_read.h"
#include "shell/user_error.h"
#include "tables/ui_text.h"

namespace orvanel {
namespace {

// What the library reported while one call ran. Its handler may not return
// from a fatal error, so it jumps back to where the call began; between the
// two stand only the library's C frames and the handler itself.
struct PoProblems {
  std::jmp_buf fatal;
  std::string first;  // the first error, with its line where the library knows it
};

thread_local PoProblems* currentProblems = nullptr;

void Note(int severity, size_t lineno, const char* text) {
  if (severity == PO_SEVERITY_WARNING || !currentProblems) return;
  if (currentProblems->first.empty()) {
    std::string& first = currentProblems->first;
    if (lineno != static_cast<size_t>(-1) && lineno != 0) first = Tr("строка {0}: ", lineno);
    first += text ? text : "";
    while (!first.empty() && (first.back() == '\n' || first.back() == ' ')) first.pop_back();
  }
  if (severity == PO_SEVERITY_FATAL_ERROR) std::longjmp(currentProblems->fatal, 1);
}

void OnError(int severity, po_message_t, const char*, size_t lineno, size_t, int, const char* text) {
  Note(severity, lineno, text);
}

void OnError2(int severity, po_message_t, const char*, size_t lineno, size_t, int, const char* text,
              po_message_t, const char*, size_t, size_t, int, const char*) {
  Note(severity, lineno, text);
}

const po_xerror_handler kHandler = {OnError, OnError2};

// The calls that may jump back: no object with a destructor lives in them.
po_file_t ReadWithHandler(const char* path, PoProblems& problems) {
  if (setjmp(problems.fatal) != 0) return nullptr;
  return po_file_read(path, &kHandler);
}

bool WriteWithHandler(po_file_t file, const char* path, PoProblems& problems) {
  if (setjmp(problems.fatal) != 0) return false;
  return po_file_write(file, path, &kHandler) != nullptr;
}

struct PoFileFree {
  void operator()(po_file_t file) const { po_file_free(file); }
};
using PoFile = std::unique_ptr<struct po_file, PoFileFree>;

struct IteratorFree {
  void operator()(po_message_iterator_t iterator) const { po_message_iterator_free(iterator); }
};
using PoIterator = std::unique_ptr<struct po_message_iterator, IteratorFree>;

class ProblemScope {
 public:
  explicit ProblemScope(PoProblems& problems) : saved_(currentProblems) { currentProblems = &problems; }
  ~ProblemScope() { currentProblems = saved_; }
  ProblemScope(const ProblemScope&) = delete;
  ProblemScope& operator=(const ProblemScope&) = delete;

 private:
  PoProblems* saved_;
};

po_message_t NewMessage(const std::string& context, const std::string& id, const std::string& text) {
  po_message_t message = po_message_create();
  if (!context.empty()) po_message_set_msgctxt(message, context.c_str());
  po_message_set_msgid(message, id.c_str());
  po_message_set_msgstr(message, text.c_str());
  return message;
}

// "file:line" as the #: reference; a reference without a line number is
// written as it is.
void AddReference(po_message_t message, const std::string& reference) {
  if (reference.empty()) return;
  const std::size_t colon = reference.rfind(':');
  const bool numbered = colon != std::string::npos && colon + 1 < reference.size() &&
                        std::all_of(reference.begin() + static_cast<std::ptrdiff_t>(colon) + 1,
                                    reference.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
  if (numbered)
    po_message_add_filepos(message, reference.substr(0, colon).c_str(),
                           std::strtoul(reference.c_str() + colon + 1, nullptr, 10));
  else
    po_message_add_filepos(message, reference.c_str(), static_cast<size_t>(-1));
}

std::string_view TrimmedStart(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  return line;
}

bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

// The lines on which the file's entries give their msgstr, in file order:
// one per entry, the header and obsolete ones included, as the library
// lists them. Continuation lines start with a quote, so a keyword at the
// start of a line is always one.
std::vector<int> MsgstrLines(std::string_view text) {
  std::vector<int> lines;
  int number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    ++number;
    std::string_view line = TrimmedStart(text.substr(start, end - start));
    if (StartsWith(line, "#~")) line = TrimmedStart(line.substr(2));
    if ((StartsWith(line, "msgstr") && line.size() > 6 &&
         (line[6] == ' ' || line[6] == '\t' || line[6] == '"')) ||
        StartsWith(line, "msgstr[0]"))
      lines.push_back(number);
    start = end + 1;
  }
  return lines;
}

}  // namespace

std::string PoHeaderField(const std::string& header, const std::string& field) {
  char* value = po_header_field(header.c_str(), field.c_str());
  if (!value) return {};
  std::string text(value);
  std::free(value);
  return text;
}

void WritePoFileByLibrary(const PoCatalog& catalog, const std::string& path) {
  PoFile file(po_file_create());
  {
    PoIterator iterator(po_message_iterator(file.get(), nullptr));
    po_message_t header = NewMessage({}, {}, catalog.header);
    po_message_set_fuzzy(header, catalog.headerFuzzy);
    po_message_insert(iterator.get(), header);
    for (const PoEntry& entry : catalog.entries) {
      po_message_t message = NewMessage(entry.context, entry.original, entry.translation);
      if (!entry.comments.empty()) po_message_set_extracted_comments(message, entry.comments.c_str());
      AddReference(message, entry.reference);
      if (entry.cFormat) po_message_set_format(message, "c-format", 1);
      if (!entry.previous.empty()) po_message_set_prev_msgid(message, entry.previous.c_str());
      po_message_set_fuzzy(message, entry.fuzzy);
      po_message_insert(iterator.get(), message);
    }
  }
  PoProblems problems;
  ProblemScope scope(problems);
  if (!WriteWithHandler(file.get(), path.c_str(), problems)) {
    const std::string why = problems.first.empty() ? DescribeFileError(LastError()) : problems.first;
    throw UserError(Tr("не удалось записать PO-файл: {0}.", why));
  }
}

PoCatalog ReadPoFileByLibrary(const std::string& path) {
  const Bytes bytes = ReadWholeFile(path);
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::vector<int> lines = MsgstrLines(text);

  PoProblems problems;
  ProblemScope scope(problems);
  PoFile file(ReadWithHandler(path.c_str(), problems));
  if (!file || !problems.first.empty()) {
    const std::string why = problems.first.empty() ? DescribeFileError(LastError()) : problems.first;
    throw UserError(Tr("не читается как PO-файл: {0}.", why));
  }

  PoCatalog catalog;
  PoIterator iterator(po_message_iterator(file.get(), nullptr));
  std::size_t index = 0;
  for (po_message_t message; (message = po_next_message(iterator.get())) != nullptr; ++index) {
    const char* context = po_message_msgctxt(message);
    const std::string id = po_message_msgid(message);
    if (id.empty() && !context) {
      catalog.header = po_message_msgstr(message);
      catalog.headerFuzzy = po_message_is_fuzzy(message) != 0;
      continue;
    }
    if (po_message_is_obsolete(message)) continue;
    PoEntry entry;
    entry.context = context ? context : "";
    entry.original = id;
    entry.translation = po_message_msgstr(message);
    // The extracted comments are not read back: the library hands them out
    // in memory that no call of it frees.
    entry.fuzzy = po_message_is_fuzzy(message) != 0;
    entry.cFormat = po_message_is_format(message, "c-format") != 0;
    if (const char* previous = po_message_prev_msgid(message)) entry.previous = previous;
    // The library lists entries as the file holds them; when the count of
    // lines disagrees, no line is named rather than a wrong one.
    entry.line = index < lines.size() ? lines[index] : 0;
    catalog.entries.push_back(std::move(entry));
  }
  if (index != lines.size())
    for (PoEntry& entry : catalog.entries) entry.line = 0;
  return catalog;
}

}  // namespace orvanel
