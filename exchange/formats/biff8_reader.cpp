#include "biff8_reader.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "biff8_records.h"
#include "cell_text.h"
#include "code_page.h"
#include "default_password.h"
#include "sheet_builder.h"
#include "shell/user_error.h"
#include "tables/ui_text.h"
#include "tables/unicode.h"
#include "xls_workbook.h"

namespace orvanel {
namespace {

using namespace biff8;

[[noreturn]] void Corrupt(const std::string& what) {
  throw UserError(Tr("книга .xls повреждена ({0}).", what));
}

unsigned U16At(const std::uint8_t* at) { return unsigned{at[0]} | unsigned{at[1]} << 8; }
std::uint32_t U32At(const std::uint8_t* at) {
  return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
         std::uint32_t{at[3]} << 24;
}
double F64At(const std::uint8_t* at) {
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = bits << 8 | at[i];
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

struct RecordView {
  unsigned type = 0;
  std::size_t offset = 0;  // of the record's header in the stream
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};

// The records of a stream, one after the other from a given offset.
class Records {
 public:
  Records(const Bytes& stream, std::size_t offset) : stream_(stream), next_(offset) {}

  // The next record; empty at the end of the stream.
  std::optional<RecordView> Next() {
    if (next_ >= stream_.size()) return std::nullopt;
    if (stream_.size() - next_ < 4) Corrupt(Tr("запись обрезана"));
    RecordView record;
    record.offset = next_;
    record.type = U16At(&stream_[next_]);
    record.size = U16At(&stream_[next_ + 2]);
    if (stream_.size() - next_ - 4 < record.size) Corrupt(Tr("запись длиннее потока"));
    record.data = stream_.data() + next_ + 4;
    next_ += 4 + record.size;
    return record;
  }

  // The data of the CONTINUE records that follow, consumed.
  std::vector<RecordView> Continues() {
    std::vector<RecordView> parts;
    while (next_ + 4 <= stream_.size() && U16At(&stream_[next_]) == kContinue) parts.push_back(*Next());
    return parts;
  }

 private:
  const Bytes& stream_;
  std::size_t next_;
};

// The data of a record and its CONTINUE records read as one: plain fields
// run on across the record ends, while characters of a string go on after a
// byte of options that says how wide they are.
class ContinuedData {
 public:
  explicit ContinuedData(std::vector<RecordView> parts) : parts_(std::move(parts)) {}

  std::size_t LeftInPart() const { return part_ < parts_.size() ? parts_[part_].size - pos_ : 0; }
  bool AtEnd() {
    SkipEmptyParts();
    return part_ >= parts_.size();
  }

  unsigned U8() {
    SkipEmptyParts();
    if (part_ >= parts_.size()) Corrupt(Tr("данные записи кончились раньше времени"));
    return parts_[part_].data[pos_++];
  }
  unsigned U16() {
    const unsigned low = U8();
    return low | U8() << 8;
  }
  std::uint32_t U32() {
    const std::uint32_t low = U16();
    return low | std::uint32_t{U16()} << 16;
  }
  void Skip(std::uint64_t count) {
    while (count > 0) {
      SkipEmptyParts();
      if (part_ >= parts_.size()) Corrupt(Tr("данные записи кончились раньше времени"));
      const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(count, LeftInPart()));
      pos_ += step;
      count -= step;
    }
  }

  // count bytes as they stand, across record ends (the 8-bit texts of the
  // older format carry no option byte in a CONTINUE).
  std::string Bytes8(std::size_t count) {
    std::string bytes;
    bytes.reserve(std::min(count, Left()));
    while (bytes.size() < count) bytes += static_cast<char>(U8());
    return bytes;
  }

  // count characters, one byte each (the low bytes of UTF-16) or two; when
  // the record ends before them, the next one starts with new options.
  std::u16string Characters(std::size_t count, bool wide) {
    std::u16string units;
    units.reserve(std::min(count, Left()));
    while (units.size() < count) {
      if (LeftInPart() == 0) {
        if (++part_ >= parts_.size()) Corrupt(Tr("строка длиннее записи"));
        pos_ = 0;
        if (LeftInPart() == 0) Corrupt(Tr("пустая запись CONTINUE внутри строки"));
        wide = (parts_[part_].data[pos_++] & 0x01) != 0;
      }
      const std::size_t unitSize = wide ? 2 : 1;
      const std::size_t take = std::min(count - units.size(), LeftInPart() / unitSize);
      if (take == 0) Corrupt(Tr("знак строки разорван между записями"));
      const std::uint8_t* at = parts_[part_].data + pos_;
      for (std::size_t i = 0; i < take; ++i) units += static_cast<char16_t>(wide ? U16At(at + 2 * i) : at[i]);
      pos_ += take * unitSize;
    }
    return units;
  }

 private:
  void SkipEmptyParts() {
    while (part_ < parts_.size() && pos_ >= parts_[part_].size) {
      ++part_;
      pos_ = 0;
    }
  }
  std::size_t Left() const {
    std::size_t left = LeftInPart();
    for (std::size_t i = part_ + 1; i < parts_.size(); ++i) left += parts_[i].size;
    return left;
  }

  std::vector<RecordView> parts_;
  std::size_t part_ = 0;
  std::size_t pos_ = 0;
};

// A string with a 16-bit length and options (XLUnicodeString and its rich
// form): its characters as UTF-8, a lone surrogate kept in its WTF-8 form
// for a table column of UTF-16 texts; formatting runs and phonetic data
// skipped.
std::string ReadString(ContinuedData& data) {
  const unsigned count = data.U16();
  // Some writers leave out the option byte of an empty text that ends its record.
  if (count == 0 && data.AtEnd()) return {};
  const unsigned options = data.U8();
  const unsigned runs = (options & 0x08) ? data.U16() : 0;
  const std::uint32_t extra = (options & 0x04) ? data.U32() : 0;
  const std::u16string units = data.Characters(count, (options & 0x01) != 0);
  data.Skip(std::uint64_t{runs} * 4);
  data.Skip(extra);
  return Utf16ToWtf8(units);
}

std::vector<std::string> ReadSharedStrings(ContinuedData data) {
  data.U32();  // references to the strings in the workbook
  const std::uint32_t count = data.U32();
  std::vector<std::string> strings;
  // Each string takes three bytes at least; the count alone is not trusted.
  strings.reserve(std::min<std::size_t>(count, 1u << 16));
  // A table that ends early leaves the missing strings unknown; a cell that
  // refers to one is refused.
  while (strings.size() < count && !data.AtEnd()) strings.push_back(ReadString(data));
  return strings;
}

double RkNumber(std::uint32_t rk) {
  double value = 0;
  if (rk & 0x02) {
    value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
  } else {
    const std::uint64_t bits = std::uint64_t{rk & 0xFFFFFFFCu} << 32;
    std::memcpy(&value, &bits, sizeof value);
  }
  return (rk & 0x01) ? value / 100 : value;
}

std::string ErrorText(unsigned code) {
  switch (code) {
    case 0x00:
      return "#NULL!";
    case 0x07:
      return "#DIV/0!";
    case 0x0F:
      return "#VALUE!";
    case 0x17:
      return "#REF!";
    case 0x1D:
      return "#NAME?";
    case 0x24:
      return "#NUM!";
    case 0x2A:
      return "#N/A";
    default:
      return "#ERR";
  }
}

// A boolean as .xlsx stores it ("0", "1"); an error by its name.
std::string BoolErrText(unsigned value, bool isError) {
  return isError ? ErrorText(value) : (value ? "1" : "0");
}

// The two versions read: Excel 5.0/95 (8-bit texts in the workbook's code
// page, no shared strings) and Excel 97 and later.
enum class Biff { V5, V8 };

// The old-format advice, for Excel 2.x to 4.0 sheets, which hold a single
// sheet in records of their own.
[[noreturn]] void RefuseOldFormat() {
  throw UserError(
      Tr("лист в старом формате Excel 2.x–4.0 не читается; откройте его в программе электронных таблиц и "
         "сохраните как .xlsx."));
}

Biff ExpectBof(const std::optional<RecordView>& record) {
  if (record && (record->type == kBof2 || record->type == kBof3 || record->type == kBof4)) RefuseOldFormat();
  if (!record || record->type != kBof || record->size < 4) Corrupt(Tr("нет записи BOF"));
  const unsigned version = U16At(record->data);
  if (version == kBiff8Version) return Biff::V8;
  if (version == kBiff5Version) return Biff::V5;
  Corrupt(Tr("неизвестная версия записи BOF"));
}

struct Globals {
  Biff biff = Biff::V8;
  unsigned codePage = kDefaultCodePage;
  std::vector<std::string> strings;
  std::optional<std::size_t> firstSheet;  // offset of the first worksheet's BOF
  std::string firstSheetName;             // as the BOUNDSHEET record holds it, UTF-8
};

// The name in a BOUNDSHEET record: a count of characters, then (in BIFF8)
// whether they are UTF-16, then the characters.
std::string BoundSheetName(const RecordView& record, Biff biff, unsigned codePage) {
  std::vector<RecordView> parts{record};
  ContinuedData data(std::move(parts));
  data.Skip(6);
  const unsigned count = data.U8();
  if (biff == Biff::V8) return Utf16ToUtf8(data.Characters(count, (data.U8() & 0x01) != 0));
  return CodePageText(codePage).ToUtf8(data.Bytes8(count));
}

Globals ReadGlobals(const Bytes& stream) {
  Records records(stream, 0);
  Globals globals;
  globals.biff = ExpectBof(records.Next());
  while (const auto record = records.Next()) {
    switch (record->type) {
      case kEof:
        return globals;
      case kFilePass:
        if (FilePassTakesDefaultPassword(record->data, record->size, globals.biff == Biff::V8))
          throw UserError(DefaultPasswordMessage());
        throw UserError(Tr("книга защищена паролем."));
      case kCodePage:
        if (record->size >= 2) globals.codePage = U16At(record->data);
        break;
      case kBoundSheet:
        if (record->size < 6) Corrupt(Tr("запись BOUNDSHEET короче 6 байт"));
        if (!globals.firstSheet && record->data[5] == 0) {
          globals.firstSheet = U32At(record->data);
          globals.firstSheetName = BoundSheetName(*record, globals.biff, globals.codePage);
        }
        break;
      case kSst: {
        if (globals.biff != Biff::V8) break;  // no such table before Excel 97
        std::vector<RecordView> parts{*record};
        for (auto& part : records.Continues()) parts.push_back(part);
        globals.strings = ReadSharedStrings(ContinuedData(std::move(parts)));
        break;
      }
      default:
        break;
    }
  }
  Corrupt(Tr("нет конца общей части книги"));
}

// Reads the texts of cells as the workbook's version stores them.
class TextReader {
 public:
  explicit TextReader(const Globals& globals)
      : biff_(globals.biff), codePage_(globals.biff == Biff::V5 ? globals.codePage : 1251) {}

  // A text with a 16-bit length: 8-bit characters in the code page, or an
  // Excel 97 string with its options.
  std::string Read(ContinuedData& data) const {
    if (biff_ == Biff::V8) return ReadString(data);
    const unsigned count = data.U16();
    return codePage_.ToUtf8(data.Bytes8(count));
  }

 private:
  Biff biff_;
  CodePageText codePage_;
};

class SheetReader {
 public:
  SheetReader(const Bytes& stream, const Globals& globals, const SheetShape& shape)
      : stream_(stream),
        strings_(globals.strings),
        texts_(globals),
        cells_(SheetShape{std::min(shape.columns, kXlsMaxColumns), shape.dropWider}, kXlsMaxRows,
               stream.size()) {}

  SheetRows Read(std::size_t offset) {
    Records records(stream_, offset);
    const auto bof = records.Next();
    ExpectBof(bof);
    if (bof->size < 4 || U16At(bof->data + 2) != kWorksheetKind)
      Corrupt(Tr("первый лист — не лист с ячейками"));
    int depth = 1;  // a chart inside the sheet is a substream of its own
    while (const auto record = records.Next()) {
      if (record->type == kBof) ++depth;
      if (record->type == kEof && --depth == 0) break;
      if (depth == 1) ReadCell(*record, records);
    }
    return cells_.Take();
  }

 private:
  static void NeedSize(const RecordView& record, std::size_t size) {
    if (record.size < size) Corrupt(Tr("запись ячейки короче {0} байт", size));
  }

  void Put(const RecordView& record, std::string text) {
    cells_.Put(U16At(record.data), U16At(record.data + 2), std::move(text));
  }

  ContinuedData WithContinues(const RecordView& record, std::size_t skip, Records& records) {
    RecordView rest = record;
    rest.data += skip;
    rest.size -= skip;
    std::vector<RecordView> parts{rest};
    for (auto& part : records.Continues()) parts.push_back(part);
    return ContinuedData(std::move(parts));
  }

  void ReadCell(const RecordView& record, Records& records) {
    switch (record.type) {
      case kLabelSst: {
        NeedSize(record, 10);
        const std::uint32_t index = U32At(record.data + 6);
        if (index >= strings_.size()) Corrupt(Tr("нет общей строки номер {0}", index));
        return Put(record, strings_[index]);
      }
      case kLabel:
      case kRString: {
        NeedSize(record, 8);  // an empty text of Excel 95 is its length alone
        ContinuedData data = WithContinues(record, 6, records);
        return Put(record, texts_.Read(data));
      }
      case kNumber:
        NeedSize(record, 14);
        return Put(record, NumberText(F64At(record.data + 6)));
      case kRk:
        NeedSize(record, 10);
        return Put(record, NumberText(RkNumber(U32At(record.data + 6))));
      case kMulRk: {
        NeedSize(record, 6);
        if ((record.size - 6) % 6 != 0) Corrupt(Tr("запись MULRK неверной длины"));
        const unsigned row = U16At(record.data);
        const unsigned first = U16At(record.data + 2);
        for (std::size_t i = 0; i < (record.size - 6) / 6; ++i)
          cells_.Put(row, first + i, NumberText(RkNumber(U32At(record.data + 4 + 6 * i + 2))));
        return;
      }
      case kBoolErr:
        NeedSize(record, 8);
        return Put(record, BoolErrText(record.data[6], record.data[7] != 0));
      case kFormula:
        NeedSize(record, 20);
        return ReadFormula(record);
      case kFormulaBiff4:
        // The id of Excel 4.0, which some writers still use; its fixed
        // fields up to the result are the same.
        NeedSize(record, 16);
        return ReadFormula(record);
      case kString:
        if (pendingString_) {
          ContinuedData data = WithContinues(record, 0, records);
          const auto [row, column] = *pendingString_;
          pendingString_.reset();
          cells_.Put(row, column, texts_.Read(data));
        }
        return;
      default:
        return;
    }
  }

  // The result the writing program stored: a number, or after 0xFFFF in its
  // last two bytes a string (in the STRING record that follows), a boolean,
  // an error or an empty text.
  void ReadFormula(const RecordView& record) {
    pendingString_.reset();
    const std::uint8_t* result = record.data + 6;
    if (U16At(result + 6) != 0xFFFF) return Put(record, NumberText(F64At(result)));
    switch (result[0]) {
      case 0:
        pendingString_ = {U16At(record.data), U16At(record.data + 2)};
        return;
      case 1:
        return Put(record, BoolErrText(result[2], false));
      case 2:
        return Put(record, BoolErrText(result[2], true));
      default:
        return;
    }
  }

  const Bytes& stream_;
  const std::vector<std::string>& strings_;
  TextReader texts_;
  SheetBuilder cells_;
  std::optional<std::pair<std::size_t, std::size_t>> pendingString_;
};

}  // namespace

std::string ReadBiff8FirstSheetName(const Bytes& stream) { return ReadGlobals(stream).firstSheetName; }

SheetRows ReadBiff8Stream(const Bytes& stream, const SheetShape& shape) {
  const Globals globals = ReadGlobals(stream);
  if (!globals.firstSheet) throw UserError(Tr("в книге нет листов."));
  if (*globals.firstSheet >= stream.size()) Corrupt(Tr("лист за концом потока"));
  return SheetReader(stream, globals, shape).Read(*globals.firstSheet);
}

namespace {

bool SameNoCase(const std::string& name, const char* wanted) {
  std::size_t i = 0;
  for (; i < name.size() && wanted[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(name[i])) !=
        std::tolower(static_cast<unsigned char>(wanted[i])))
      return false;
  return i == name.size() && !wanted[i];
}

}  // namespace

std::optional<std::size_t> WorkbookStreamIndex(const std::vector<std::string>& names) {
  for (const char* wanted : {"Workbook", "Book"})
    for (std::size_t i = 0; i < names.size(); ++i)
      if (SameNoCase(names[i], wanted)) return i;
  return std::nullopt;
}

bool IsBareOldSheet(const Bytes& file) {
  if (file.size() < 4) return false;
  const unsigned type = U16At(file.data());
  return type == kBof2 || type == kBof3 || type == kBof4;
}

}  // namespace orvanel
