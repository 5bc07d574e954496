#pragma once
// PO text made and read by our own code, one entry at a time, so that a
// catalog of a large table is never held whole. The text is laid out as
// gettext's own writer lays it out (strings wrapped at 79 columns where the
// Unicode line breaking rules allow, an empty first line before a wrapped
// or multi-line string), so that files read the same to its tools and
// compare byte for byte with what they write.

#include <string>
#include <string_view>

#include "po_file.h"

namespace orvanel {

// Appends the header entry's lines to out.
// False, with out as it was, as AppendPoEntry.
bool AppendPoHeader(std::string& out, const std::string& header, bool fuzzy);

// Appends entry's lines to out, without the blank line that separates it
// from the entry before. Returns false, with out as it was, when a text or
// the reference holds a character whose line breaking is not known here (a
// character code page 1251 lacks, a control character); the library then
// writes that entry.
bool AppendPoEntry(std::string& out, const PoEntry& entry);

// Reads PO text, handing out the header and each entry as it is read. Text
// that is not valid PO is refused with a UserError that names the line:
// "строка 12: ..."; so is a byte of no UTF-8 character.
void ReadPoText(std::string_view text, const PoHandlers& handlers);

}  // namespace orvanel
