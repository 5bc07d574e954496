#pragma once
// PO files through libgettextpo, gettext's own library: the writer of the
// few entries whose layout our own writer (po_text.h) does not know, and
// the reference that tests hold our own reader and writer to.

#include <string>

#include "po_file.h"

namespace orvanel {

// Writes catalog to path as the library lays it out. Throws UserError when
// the library reports a failure (it does not check every write).
void WritePoFileByLibrary(const PoCatalog& catalog, const std::string& path);

// Reads the PO file at path through the library; a file it refuses throws
// UserError naming the line where it knows it. Texts are not checked to be
// UTF-8.
PoCatalog ReadPoFileByLibrary(const std::string& path);

}  // namespace orvanel
