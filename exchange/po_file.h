#pragma once
// gettext PO and POT files, read and written through libgettextpo so that
// they are what gettext's tools and PO editors take. Texts are UTF-8.

#include <string>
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

// Saves catalog to path as every file is saved (see WriteFileThrough).
// Throws UserError when it cannot be written.
void WritePoFile(const PoCatalog& catalog, const std::string& path);
// Writes catalog straight to path ("-": standard output).
void WritePoFileAt(const PoCatalog& catalog, const std::string& path);

// Reads the PO file at path. A file that is not valid PO, or whose texts are
// not in UTF-8, is refused with a UserError that names, where the library
// knows it, the line; the caller names the file.
PoCatalog ReadPoFile(const std::string& path);

// The value of field in a header, or empty when the header lacks it.
std::string PoHeaderField(const std::string& header, const std::string& field);

}  // namespace orvanel
