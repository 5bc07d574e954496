// .xls workbooks: the compound document opened by our own checked reader,
// its Workbook stream read and written by our own BIFF8 code.
#include <algorithm>
#include <string_view>

#include "biff8_reader.h"
#include "biff8_writer.h"
#include "compound_file.h"
#include "shell/file_io.h"
#include "shell/user_error.h"
#include "workbook_backends.h"

namespace orvanel {
namespace {

[[noreturn]] void NotXls() { throw UserError("не книга .xls или повреждён."); }

// Names in a compound document compare without regard to letter case.
bool SameName(std::u16string_view a, std::u16string_view b) {
  const auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](char16_t x, char16_t y) { return upper(x) == upper(y); });
}

const CompoundStream* FindStream(const CompoundFile& document, std::u16string_view name) {
  for (const CompoundStream& stream : document.RootStreams())
    if (SameName(stream.name, name)) return &stream;
  return nullptr;
}

// The bytes of the compound document's Workbook stream. A file that holds
// only the older Book stream was saved by a spreadsheet program before the
// BIFF8 records; one that holds both is read through its Workbook.
Bytes WorkbookStream(const Bytes& file) {
  try {
    const CompoundFile document(file);
    const CompoundStream* stream = FindStream(document, u"Workbook");
    if (!stream) {
      if (FindStream(document, u"Book"))
        throw UserError("книга в старом формате .xls (до Excel 97) не читается; сохраните её как .xlsx.");
      NotXls();
    }
    try {
      return document.Read(*stream);
    } catch (const DamagedCompoundFile&) {
      throw UserError("книга .xls повреждена (поток Workbook обрезан).");
    }
  } catch (const DamagedCompoundFile&) {
    NotXls();
  }
}

}  // namespace

SheetRows ReadXlsBytes(const Bytes& file, const SheetShape& shape) {
  return ReadBiff8Stream(WorkbookStream(file), shape);
}

void WriteXls(const std::string& path, const SheetSource& source) {
  Bytes bytes;
  try {
    bytes = Biff8Workbook(source);
  } catch (const UserError& error) {
    throw UserError("Файл «" + path + "» не записан: " + error.what());
  }
  WriteFileAtomically(path, bytes);
}

}  // namespace orvanel
