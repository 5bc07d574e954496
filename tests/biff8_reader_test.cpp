#include "exchange/formats/biff8_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "compound_fixture.h"
#include "exchange/formats/biff8_records.h"
#include "exchange/formats/xls_workbook.h"
#include "memory_limit.h"
#include "shell/user_error.h"

namespace orvanel {
namespace {

using namespace biff8;

// Little-endian record data, built field by field.
class Data {
 public:
  Data& U8(unsigned v) {
    bytes_.push_back(static_cast<std::uint8_t>(v));
    return *this;
  }
  Data& U16(unsigned v) { return U8(v & 0xFF).U8(v >> 8); }
  Data& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  Data& F64(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // Shifting the bit pattern gives little-endian bytes on any host: 1.5 is 0x3FF8000000000000,
    // so six zero bytes come first, then F8 and 3F.
    for (int i = 0; i < 8; ++i) U8(static_cast<unsigned>(bits >> (8 * i)) & 0xFF);
    return *this;
  }
  // Characters one byte each.
  Data& Narrow(const std::string& text) {
    // No length or option byte is written here. The caller puts them in front, which lets a case
    // announce more characters than it supplies.
    for (const char c : text) U8(static_cast<unsigned char>(c));
    return *this;
  }
  // Characters as UTF-16 code units.
  Data& Wide(const std::u16string& text) {
    for (const char16_t unit : text) U16(unit);
    return *this;
  }
  operator Bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

Bytes Record(unsigned type, const Bytes& data) {
  // The size field counts the data without these four header bytes. It has 16 bits, so the data
  // must stay below 65536 bytes.
  Bytes record = Data().U16(type).U16(static_cast<unsigned>(data.size()));
  record.insert(record.end(), data.begin(), data.end());
  return record;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Bytes Bof(unsigned kind, unsigned version = kBiff8Version) {
  // The data takes 16 bytes whatever the kind and version, so the record is 20 bytes long. The
  // test of damaged streams relies on this to locate the BOUNDSHEET's offset field.
  return Record(kBof, Data().U16(version).U16(kind).U16(0).U16(0).U32(0).U32(6));
}

// A workbook stream of the given version: the globals (BOF, BOUNDSHEET, the
// given records, EOF), then the one worksheet holding the given cell records.
Bytes Stream(const Bytes& globals, const Bytes& cells, unsigned version = kBiff8Version) {
  const Bytes bof = Bof(kGlobalsKind, version);
  // Called twice: with 0 to learn the record's size, then with the real offset. The offset takes
  // four bytes either way, so the size does not change.
  const auto boundSheet = [version](std::uint32_t offset) {
    Data data = Data().U32(offset).U16(0).U8(5);
    if (version == kBiff8Version) data.U8(0);  // the name's option byte
    return Record(kBoundSheet, data.Narrow("Sheet"));
  };
  // The position of the sheet's BOF from the start of the stream; the 4 is the EOF record, a
  // header without data. For BIFF8 with no extra globals this is 20 + 17 + 0 + 4 = 41.
  const std::size_t sheetAt = bof.size() + boundSheet(0).size() + globals.size() + 4;
  return Cat({bof, boundSheet(static_cast<std::uint32_t>(sheetAt)), globals, Record(kEof, {}),
              Bof(kWorksheetKind, version), cells, Record(kEof, {})});
}

// An Excel 5.0/95 stream.
Bytes Stream5(const Bytes& globals, const Bytes& cells) { return Stream(globals, cells, kBiff5Version); }

Data Cell(unsigned row, unsigned column) { return Data().U16(row).U16(column).U16(15); }
Bytes LabelSst(unsigned row, unsigned column, std::uint32_t index) {
  return Record(kLabelSst, Cell(row, column).U32(index));
}
// The low two bits of rk are flags: 2 marks a whole number in the upper 30 bits, 1 asks for
// division by 100. So 150 << 2 | 3 is 603 and reads as 150 / 100 = 1.5.
Bytes Rk(unsigned row, unsigned column, std::uint32_t rk) { return Record(kRk, Cell(row, column).U32(rk)); }
// A FORMULA record whose cached result is the 8 given bytes.
Bytes Formula(unsigned row, unsigned column, const Bytes& result, unsigned type = kFormula) {
  // The result must be exactly eight bytes, a double or what SpecialResult makes, because the
  // fields after it are found by position.
  Bytes data = Cell(row, column);
  data.insert(data.end(), result.begin(), result.end());
  const Bytes rest = Data().U16(0).U32(0).U16(3).U8(0x1E).U16(1);  // flags, cache, a formula "=1"
  data.insert(data.end(), rest.begin(), rest.end());
  return Record(type, data);
}
Bytes SpecialResult(unsigned type, unsigned value) {
  // The final 0xFFFF tells this from a number, since a double with those top bits is a NaN. The
  // first byte gives the type: 0 a string held in the next STRING record, 1 a boolean, 2 an error
  // code, 3 an empty text. The third byte holds the value.
  return Data().U8(type).U8(0).U8(value).U8(0).U16(0).U16(0xFFFF);
}

// An RK value holding a double whose low 34 bits of mantissa are zero.
std::uint32_t RkOfDouble(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  // Keeps the upper 32 bits and clears the two flag bits: 0.5 becomes 0x3FE00000. A value such as
  // 0.1 needs the dropped bits and would come back changed, so it can be stored only as a NUMBER.
  return static_cast<std::uint32_t>(bits >> 32) & 0xFFFFFFFCu;
}

TEST(Biff8ReaderTest, ReadsCellsAsSpreadsheetProgramsStoreThem) {
  struct Case {
    const char* what;
    Bytes globals, cells;
    SheetRows expected;
  };
  const Case cases[] = {
      {"a CONTINUE inside a shared string begins with a new option byte, here switching to two-byte "
       "characters",
       Cat({Record(kSst, Data().U32(2).U32(2).U16(5).U8(0).Narrow("ab")),
            Record(kContinue, Data().U8(1).Wide(u"вгд").U16(2).U8(0).Narrow("ok"))}),
       Cat({LabelSst(0, 0, 0), LabelSst(0, 1, 1)}),
       {{"abвгд", "ok"}}},
      {"a CONTINUE inside the option byte's header: the length ends one record, the option byte opens the "
       "next",
       Cat({Record(kSst, Data().U32(1).U32(1).U16(3)), Record(kContinue, Data().U8(1).Wide(u"ёжз"))}),
       LabelSst(0, 0, 0),
       {{"ёжз"}}},
      {"formatting runs and phonetic data running on into a CONTINUE are skipped without an option byte",
       Cat({Record(kSst, Data().U32(2).U32(2).U16(2).U8(0x0D).U16(1).U32(4).Wide(u"жи").U16(0).U16(1)),
            Record(kContinue, Data().U32(0xAAAAAAAA).U16(1).U8(0).Narrow("z"))}),
       Cat({LabelSst(0, 0, 0), LabelSst(1, 0, 1)}),
       {{"жи"}, {"z"}}},
      {"formulas give their cached number, boolean, error or string (from the STRING record after them)",
       {},
       Cat({Formula(0, 0, Data().F64(1.5)), Formula(0, 1, Data().F64(42)), Formula(0, 2, SpecialResult(1, 1)),
            Formula(0, 3, SpecialResult(2, 0x07)), Formula(0, 4, SpecialResult(0, 0)),
            Record(kString, Data().U16(5).U8(1).Wide(u"текст")), Formula(0, 5, SpecialResult(3, 0)),
            Formula(0, 6, SpecialResult(1, 0))}),
       {{"1.5", "42", "1", "#DIV/0!", "текст", "", "0"}}},
      {"RK numbers: whole, hundredths and a double; MULRK runs of them",
       {},
       Cat({Rk(0, 0, 1001u << 2 | 2), Rk(0, 1, 150u << 2 | 3), Rk(0, 2, RkOfDouble(0.5)),
            Rk(0, 3, static_cast<std::uint32_t>(-7) << 2 | 2),
            Record(kMulRk, Data()
                               .U16(1)
                               .U16(1)
                               .U16(15)
                               .U32(5u << 2 | 2)
                               .U16(15)
                               .U32(RkOfDouble(-2.5))
                               .U16(15)
                               .U32(RkOfDouble(1234.0) | 1)
                               .U16(3))}),
       {{"1001", "1.5", "0.5", "-7"}, {"", "5", "-2.5", "12.34"}}},
      {"NUMBER, LABEL and BOOLERR cells",
       {},
       Cat({Record(kNumber, Cell(0, 0).F64(12345678)), Record(kNumber, Cell(0, 1).F64(0.1)),
            Record(kLabel, Cell(0, 2).U16(3).U8(1).Wide(u"Щит")), Record(kBoolErr, Cell(0, 3).U8(0).U8(0)),
            Record(kBoolErr, Cell(0, 4).U8(0x2A).U8(1))}),
       {{"12345678", "0.1", "Щит", "0", "#N/A"}}},
      {"an empty LABEL whose option byte is left out",
       {},
       Cat({Record(kLabel, Cell(0, 0).U16(0)), Record(kLabel, Cell(0, 1).U16(1).U8(0).Narrow("b"))}),
       {{"", "b"}}},
      {"formulas stored under the Excel 4.0 record id give their cached result too",
       {},
       Cat({Formula(0, 0, Data().F64(7), kFormulaBiff4), Formula(0, 1, SpecialResult(1, 1), kFormulaBiff4)}),
       {{"7", "1"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadBiff8Stream(Stream(c.globals, c.cells), SheetShape{}), c.expected);
  }
}

TEST(Biff8ReaderTest, ReadsExcel95WorkbooksInTheirCodePage) {
  const Bytes cp1251 = Record(kCodePage, Data().U16(1251));
  struct Case {
    const char* what;
    Bytes globals, cells;
    SheetRows expected;
  };
  const Case cases[] = {
      {"8-bit LABEL and RSTRING texts in cp1251, the CODEPAGE record naming it",
       cp1251,
       Cat({Record(kLabel, Cell(0, 0).U16(3).Narrow("\xCE\xF0\xEA")),
            // A rich text: its runs (a count, then two bytes each) follow the characters.
            Record(kRString, Cell(0, 1).U16(4).Narrow("\xDD\xEB\xFC\xF4").U8(1).U8(0).U8(1)),
            Record(kNumber, Cell(1, 0).F64(2.5)), Rk(1, 1, 1001u << 2 | 2)}),
       {{"Орк", "Эльф"}, {"2.5", "1001"}}},
      {"a formula's string result in the 8-bit STRING record after it",
       cp1251,
       Cat({Formula(0, 0, SpecialResult(0, 0)), Record(kString, Data().U16(3).Narrow("\xD9\xE8\xF2"))}),
       {{"Щит"}}},
      {"Windows Latin when no CODEPAGE record names a page",
       {},
       Record(kLabel, Cell(0, 0).U16(4).Narrow("caf\xE9")),
       {{"café"}}},
      {"another page named",
       Record(kCodePage, Data().U16(1253)),
       Record(kLabel, Cell(0, 0).U16(2).Narrow("\xE1\xE2")),
       {{"αβ"}}},
      // These pages have combining marks, so a converter holds a letter back
      // until it knows none follows.
      {"Vietnamese, the last letter of each text kept",
       Record(kCodePage, Data().U16(1258)),
       Cat({Record(kLabel, Cell(0, 0).U16(6).Narrow("Format")),
            Record(kLabel, Cell(0, 1).U16(2).Narrow("\xE0\xE1"))}),
       {{"Format", "àá"}}},
      {"Hebrew, the last letter kept",
       Record(kCodePage, Data().U16(1255)),
       Record(kLabel, Cell(0, 0).U16(2).Narrow("\xF9\xEC")),
       {{"של"}}},
      {"an empty LABEL: its length alone, 8 bytes in all",
       cp1251,
       Cat({Record(kLabel, Cell(0, 0).U16(0)), Record(kLabel, Cell(0, 1).U16(1).Narrow("\xC0"))}),
       {{"", "А"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadBiff8Stream(Stream5(c.globals, c.cells), SheetShape{}), c.expected);
  }
}

TEST(Biff8ReaderTest, RefusalsSayWhy) {
  struct Case {
    const char* what;
    Bytes stream;
    const char* message;
  };
  const Case cases[] = {
      {"a password", Stream(Record(kFilePass, Data().U16(0)), {}), "защищена паролем"},
      {"a password on an Excel 95 workbook", Stream5(Record(kFilePass, Data().U16(0)), {}),
       "защищена паролем"},
      {"an Excel 4.0 sheet", Cat({Record(kBof4, Data().U16(0).U16(0x10).U16(0)), Record(kEof, {})}),
       "сохраните как .xlsx"},
      {"an Excel 2.x sheet", Cat({Record(kBof2, Data().U16(2).U16(0x10)), Record(kEof, {})}),
       "сохраните как .xlsx"},
      {"a code page with no converter", Stream5(Record(kCodePage, Data().U16(12345)), {}),
       "кодовая страница 12345"},
      {"a version no Excel wrote", Stream({}, {}, 0x0400), "версия"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      ReadBiff8Stream(c.stream, SheetShape{});
      ADD_FAILURE() << "read";
    } catch (const UserError& error) {
      // A fragment is matched and not the whole message, so the wording around it may change
      // freely.
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

TEST(Biff8ReaderTest, TheWorkbookStreamIsFoundInAnyLetterCaseAndTheNewerOneFirst) {
  using Names = std::vector<std::string>;
  struct Case {
    Names names;
    std::optional<std::size_t> expected;
  };
  // Names must match whole, ignoring case, and Workbook wins over Book wherever the two stand in
  // the list. The result is an index into the names as given.
  const Case cases[] = {
      {{"Workbook"}, 0},  {{"\x05SummaryInformation", "WORKBOOK"}, 1},
      {{"workBook"}, 0},  {{"Book", "WorkBook"}, 1},
      {{"BOOK"}, 0},      {{"Workbooks", "Bookx", "Work"}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(WorkbookStreamIndex(c.names), c.expected) << c.names.size();
}

TEST(XlsStreamTest, TheWorkbookIsReadFromTheStreamAnyWriterNamesIt) {
  // The two streams hold different texts, so the row that comes back shows which one was read.
  const Bytes newer = Stream({}, Record(kLabel, Cell(0, 0).U16(5).U8(0).Narrow("newer")));
  const Bytes older =
      Stream5(Record(kCodePage, Data().U16(1251)), Record(kLabel, Cell(0, 0).U16(3).Narrow("\xCE\xF0\xEA")));
  struct Case {
    const char* what;
    testing::NamedStreams streams;
    SheetRows expected;
  };
  const Case cases[] = {
      {"capitals", {{u"WORKBOOK", newer}}, {{"newer"}}},
      {"mixed case", {{u"WorkBook", newer}}, {{"newer"}}},
      {"both streams: the Excel 97 one is read", {{u"Book", older}, {u"WorkBook", newer}}, {{"newer"}}},
      {"the Excel 97 stream first", {{u"Workbook", newer}, {u"Book", older}}, {{"newer"}}},
      {"an Excel 95 stream alone", {{u"\x05SummaryInformation", {}}, {u"Book", older}}, {{"Орк"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadXlsBytes(testing::CompoundDocument(c.streams)), c.expected);
  }
  EXPECT_THROW(ReadXlsBytes(testing::CompoundDocument({{u"Sheet", newer}})), UserError)
      << "no workbook stream";
}

TEST(XlsStreamTest, AStreamInAMissingMiniStreamIsRefusedWithoutPrintingOnStderr) {
  for (const char16_t* name : {u"Workbook", u"WORKBOOK"}) {
    Bytes file = testing::CompoundDocument({{name, Stream({}, Rk(0, 0, 1u << 2 | 2))}});
    // The stream's entry (the directory's second) says 260 bytes: too few
    // for regular sectors, so they would be in a mini stream there is not.
    file[2 * 512 + 128 + 120] = 0x04;
    // The second byte of the little-endian size, which becomes 0x0104 = 260. The header and one
    // sector take 1024 bytes, the first directory entry 128, and the size starts at byte 120 of
    // the next: 1024 + 128 + 120 = 1272.
    file[2 * 512 + 128 + 121] = 0x01;
    ::testing::internal::CaptureStderr();
    EXPECT_THROW(ReadXlsBytes(file), UserError);
    // Fetching the output also ends the capture. That has to happen on every pass, because Google
    // Test allows one capture of stderr at a time.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  }
}

TEST(XlsStreamTest, AnExcel4SheetFileGetsTheOldFormatAdvice) {
  // A bare sheet with no compound document around it, so there is no stream name to go by and the
  // format must be recognized from the first record.
  const Bytes sheet = Cat(
      {Record(kBof4, Data().U16(0).U16(0x10).U16(0)), Record(kNumber, Cell(0, 0).F64(1)), Record(kEof, {})});
  try {
    ReadXlsBytes(sheet);
    ADD_FAILURE() << "read";
  } catch (const UserError& error) {
    EXPECT_NE(std::string(error.what()).find("Excel 2.x–4.0"), std::string::npos) << error.what();
  }
}

TEST(Biff8ReaderTest, RefusesDamagedStreamsWithAUserError) {
  const Bytes oneString = Record(kSst, Data().U32(1).U32(1).U16(2).U8(0).Narrow("ab"));
  const Bytes good = Stream(oneString, LabelSst(0, 0, 0));
  struct Case {
    const char* what;
    Bytes stream;
  };
  Bytes cut = good;
  // The stream ends with the sheet's EOF, a four-byte header without data, so this leaves half a
  // header.
  cut.resize(cut.size() - 2);
  // The highest byte of the offset is at 20 + 4 + 3 = 27, past the BOF, the BOUNDSHEET's header
  // and the three lower bytes. 0x7F there puts the sheet some two billion bytes in.
  Bytes farSheet = good;
  farSheet[Bof(5).size() + 4 + 3] = 0x7F;  // the BOUNDSHEET's offset of the sheet, far past the end
  // The MULRK here has 13 bytes, while a row, two columns and n pairs of format and value must
  // come to 6 + 6n. The NUMBER has 4 bytes left for a value of 8.
  const Case cases[] = {
      {"a shared string that does not exist", Stream(oneString, LabelSst(0, 0, 1))},
      {"a record longer than the stream", cut},
      {"a sheet past the end of the stream", farSheet},
      {"a shared string longer than its records",
       Stream(Record(kSst, Data().U32(1).U32(1).U16(9).U8(0).Narrow("ab")), {})},
      {"a shared string cut inside a two-byte character",
       Stream(Cat({Record(kSst, Data().U32(1).U32(1).U16(2).U8(1).U8(0x41)),
                   Record(kContinue, Data().U8(0x00).U8(1))}),
              {})},
      {"a MULRK of the wrong length",
       Stream({}, Record(kMulRk, Data().U16(0).U16(0).U16(15).U32(2).U16(0).U8(0)))},
      {"a NUMBER too short for its value", Stream({}, Record(kNumber, Cell(0, 0).U32(0)))},
      {"a LABEL whose text runs past the record",
       Stream({}, Record(kLabel, Cell(0, 0).U16(40).U8(0).Narrow("ab")))},
      {"a workbook protected by a password", Stream(Record(kFilePass, Data().U16(0)), {})},
      {"an Excel 95 LABEL whose text runs past the record",
       Stream5({}, Record(kLabel, Cell(0, 0).U16(40).Narrow("ab")))},
      {"an Excel 95 stream refers to a shared string", Stream5({}, LabelSst(0, 0, 0))},
      {"no worksheet at all", Cat({Bof(kGlobalsKind), Record(kEof, {})})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THROW(ReadBiff8Stream(c.stream, SheetShape{}), UserError);
  }
}

// One long shared string put into tens of thousands of cells: a few
// hundred kilobytes that would take gigabytes are refused, in a child
// process whose memory is limited.
TEST(Biff8ReaderTest, ALongSharedStringInManyCellsIsRefused) {
  Bytes cells;
  // Each cell takes 14 bytes in the stream but stands for 8000 characters, so 420,000 bytes of
  // cells would grow into 240 million characters.
  for (unsigned row = 0; row < 30000; ++row) {
    const Bytes cell = LabelSst(row, 0, 0);
    cells.insert(cells.end(), cell.begin(), cell.end());
  }
  const Bytes stream =
      Stream(Record(kSst, Data().U32(30000).U32(1).U16(8000).U8(0).Narrow(std::string(8000, 'x'))), cells);
  const std::string outcome = test::OutcomeInChild([&] { ReadBiff8Stream(stream, SheetShape{4, false}); });
  EXPECT_NE(outcome.find("тексты листа заняли бы в памяти больше"), std::string::npos) << outcome;
}

TEST(Biff8ReaderTest, ACellPastTheTablesColumnsIsRefusedOrDropped) {
  // The second cell is at row 3, column 255 counted from 0. The message counts from 1, hence 4 and
  // 256.
  const Bytes stream = Stream({}, Cat({Rk(0, 0, 1u << 2 | 2), Rk(3, 255, 2u << 2 | 2)}));
  try {
    ReadBiff8Stream(stream, SheetShape{4, false});
    ADD_FAILURE() << "read a cell in column 256 of a four-column table";
  } catch (const UserError& error) {
    EXPECT_NE(std::string(error.what()).find("строка 4, столбец 256"), std::string::npos) << error.what();
  }
  // When dropping is allowed the cell goes together with its row: no empty rows are added to reach
  // row 3.
  EXPECT_EQ(ReadBiff8Stream(stream, SheetShape{4, true}), (SheetRows{{"1"}}));
}

}  // namespace
}  // namespace orvanel
