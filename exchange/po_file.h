#pragma once
// gettext PO and POT files, written and read by our own streaming code
// (po_text.h) as gettext's tools write and read them; libgettextpo writes
// the rare entry whose layout ours does not know. Texts are UTF-8.

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvanel {

struct PoEntry {
  std::string context;      // msgctxt
  std::string original;     // msgid
  std::string translation;  // msgstr; empty when not translated
  std::string comments;     // the extracted comments (#.), lines ending in '\n'; written, never read
  std::string reference;    // the #: reference, "npcname-e.dat:12"; written, never read
  bool cFormat = false;     // the c-format flag: the text holds printf forms
  std::string previous;     // #| msgid: the original a fuzzy translation was made for
  bool fuzzy = false;
  int line = 0;  // the line of the entry's msgstr in the file read; 0 when unknown
};

struct PoCatalog {
  std::string header;  // the header entry's text: "Field: value\n" lines
  bool headerFuzzy = false;
  std::vector<PoEntry> entries;  // in file order, without the header and obsolete entries
};

// What a reader hands out as it goes through a file.
struct PoHandlers {
  std::function<void(const std::string& header, bool fuzzy)> header;
  std::function<void(PoEntry&& entry)> entry;  // in file order; obsolete entries are skipped
  // No byte of the text before this offset is read again (but to report a
  // duplicate entry).
  std::function<void(std::size_t before)> passed;
};

// Writes a PO file one entry at a time: the header first, then the entries.
class PoWriter {
 public:
  explicit PoWriter(std::ostream& out);
  ~PoWriter();
  PoWriter(const PoWriter&) = delete;
  PoWriter& operator=(const PoWriter&) = delete;

  void WriteHeader(const std::string& header, bool fuzzy);
  void Write(const PoEntry& entry);
  // Entries laid out elsewhere (AppendPoEntry), each after its blank line,
  // and an entry that their layout left for the library, without one.
  void WriteLaidOut(std::string_view text);
  void WriteByLibrary(const PoEntry& entry);
  // Hands what is left to the stream.
  void Flush();

 private:
  class Library;
  void Put(const std::string& text);

  std::ostream& out_;
  std::string buffer_;
  bool first_ = true;
  std::unique_ptr<Library> library_;  // made for the first entry ours cannot lay out
};

// Saves to path, as every file is saved (see WriteFileThrough), the PO file
// that fill writes. Throws UserError when it cannot be written.
void WritePoFile(const std::string& path, const std::function<void(PoWriter& writer)>& fill);
void WritePoFile(const PoCatalog& catalog, const std::string& path);
// Writes catalog straight to path ("-": standard output).
void WritePoFileAt(const PoCatalog& catalog, const std::string& path);

// Reads the PO file at path, handing out its header and entries as they are
// read. A file that is not valid PO, or whose texts are not in UTF-8, is
// refused with a UserError that names the line; the caller names the file.
void ReadPoFile(const std::string& path, const PoHandlers& handlers);
PoCatalog ReadPoFile(const std::string& path);

// The value of field in a header, or empty when the header lacks it.
std::string PoHeaderField(const std::string& header, const std::string& field);

}  // namespace orvanel
