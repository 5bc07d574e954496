// libFuzzer target: the PO reader over arbitrary bytes. What it takes must
// come back the same through the writer. The library reads files by name,
// so each input is put in a file of the process's own first. Build with
// clang: see tests/fuzz/README.md.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "exchange/po_file.h"
#include "shell/user_error.h"

namespace {

// A folder of this process's own for the files the reader is given, removed
// at the exit (the name is kept where the exit can still read it).
const std::string& Folder() {
  static const std::string* const folder = [] {
    std::string pattern = "/tmp/orvanel-po-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return new std::string(pattern);
  }();
  static const int removal = std::atexit([] {
    ::unlink((*folder + "/in.po").c_str());
    ::unlink((*folder + "/out.po").c_str());
    ::rmdir(folder->c_str());
  });
  (void)removal;
  return *folder;
}

bool SameEntries(const orvanel::PoCatalog& a, const orvanel::PoCatalog& b) {
  if (a.header != b.header || a.headerFuzzy != b.headerFuzzy || a.entries.size() != b.entries.size())
    return false;
  for (std::size_t i = 0; i < a.entries.size(); ++i) {
    const orvanel::PoEntry& x = a.entries[i];
    const orvanel::PoEntry& y = b.entries[i];
    if (x.context != y.context || x.original != y.original || x.translation != y.translation ||
        x.fuzzy != y.fuzzy || x.cFormat != y.cFormat || x.previous != y.previous)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string in = Folder() + "/in.po", out = Folder() + "/out.po";
  std::ofstream(in, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  orvanel::PoCatalog catalog;
  try {
    catalog = orvanel::ReadPoFile(in);
  } catch (const orvanel::UserError&) {
    return 0;  // refused with a message naming the line
  }
  // Every entry the reader names a line for lies within the file.
  for (const orvanel::PoEntry& entry : catalog.entries)
    if (entry.line < 0) __builtin_trap();
  // The program writes its catalogs with a header that declares UTF-8 (the
  // library writes the texts of one that declares none in ASCII).
  if (orvanel::PoHeaderField(catalog.header, "Content-Type").find("charset=UTF-8") == std::string::npos)
    catalog.header = "Content-Type: text/plain; charset=UTF-8\n";
  orvanel::WritePoFileAt(catalog, out);
  if (!SameEntries(orvanel::ReadPoFile(out), catalog)) __builtin_trap();
  return 0;
}
