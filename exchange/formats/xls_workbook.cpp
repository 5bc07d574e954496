// .xls workbooks: the compound document opened by our own checked reader,
// its workbook stream read by our own BIFF5/BIFF8 reader and written by our
// BIFF8 writer.
#include "xls_workbook.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "biff8_reader.h"
#include "biff8_writer.h"
#include "compound_file.h"
#include "shell/file_save.h"
#include "shell/user_error.h"
#include "tables/ui_text.h"
#include "tables/unicode.h"

namespace orvanel {
namespace {

[[noreturn]] void NotXls() { throw UserError(Tr("не книга .xls или повреждён.")); }

std::vector<std::string> NamesOf(const CompoundFile& document) {
  std::vector<std::string> names;
  for (const CompoundStream& stream : document.RootStreams()) names.push_back(Utf16ToUtf8(stream.name));
  return names;
}

// The bytes of the compound document's workbook stream.
Bytes WorkbookStream(const Bytes& file) {
  try {
    const CompoundFile document(file);
    // Writers differ in the letter case of the stream's name.
    const std::vector<std::string> names = NamesOf(document);
    const auto index = WorkbookStreamIndex(names);
    if (!index) NotXls();
    try {
      return document.Read(document.RootStreams()[*index]);
    } catch (const DamagedCompoundFile&) {
      throw UserError(Tr("книга .xls повреждена (поток Workbook обрезан)."));
    }
  } catch (const DamagedCompoundFile&) {
    NotXls();
  }
}

}  // namespace

bool IsCompoundDocument(const Bytes& file) {
  static const std::uint8_t kSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  return file.size() >= sizeof kSignature &&
         std::equal(std::begin(kSignature), std::end(kSignature), file.begin());
}

std::vector<std::string> CompoundStreamNames(const Bytes& file) {
  try {
    return NamesOf(CompoundFile(file));
  } catch (const DamagedCompoundFile&) {
    NotXls();
  }
}

Bytes CompoundStreamBytes(const Bytes& file, const std::string& name) {
  try {
    const CompoundFile document(file);
    for (const CompoundStream& stream : document.RootStreams())
      if (Utf16ToUtf8(stream.name) == name) return document.Read(stream);
    return {};
  } catch (const DamagedCompoundFile&) {
    NotXls();
  }
}

SheetRows ReadXlsBytes(const Bytes& file, const SheetShape& shape) {
  if (IsBareOldSheet(file)) return ReadBiff8Stream(file, shape);  // refused with the reader's advice
  return ReadBiff8Stream(WorkbookStream(file), shape);
}

std::string ReadXlsFirstSheetName(const Bytes& file) {
  if (IsBareOldSheet(file)) ReadXlsBytes(file);  // refused there, saying why
  return ReadBiff8FirstSheetName(WorkbookStream(file));
}

void WriteXls(const std::string& path, const SheetSource& source) {
  Bytes bytes;
  try {
    bytes = Biff8Workbook(source);
  } catch (const UserError& error) {
    throw UserError(Tr("Файл «{0}» не записан: {1}", path, error.what()));
  }
  WriteFileAtomically(path, bytes);
}

}  // namespace orvanel
