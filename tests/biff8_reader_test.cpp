#include "exchange/formats/biff8_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "exchange/formats/biff8_records.h"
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
    for (int i = 0; i < 8; ++i) U8(static_cast<unsigned>(bits >> (8 * i)) & 0xFF);
    return *this;
  }
  // Characters one byte each.
  Data& Narrow(const std::string& text) {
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
  return Record(kBof, Data().U16(version).U16(kind).U16(0).U16(0).U32(0).U32(6));
}

// A Workbook stream: the globals (BOF, BOUNDSHEET, the given records, EOF),
// then the one worksheet holding the given cell records.
Bytes Stream(const Bytes& globals, const Bytes& cells) {
  const Bytes bof = Bof(kGlobalsKind);
  const auto boundSheet = [](std::uint32_t offset) {
    return Record(kBoundSheet, Data().U32(offset).U16(0).U8(5).U8(0).Narrow("Sheet"));
  };
  const std::size_t sheetAt = bof.size() + boundSheet(0).size() + globals.size() + 4;
  return Cat({bof, boundSheet(static_cast<std::uint32_t>(sheetAt)), globals, Record(kEof, {}),
              Bof(kWorksheetKind), cells, Record(kEof, {})});
}

Data Cell(unsigned row, unsigned column) { return Data().U16(row).U16(column).U16(15); }
Bytes LabelSst(unsigned row, unsigned column, std::uint32_t index) {
  return Record(kLabelSst, Cell(row, column).U32(index));
}
Bytes Rk(unsigned row, unsigned column, std::uint32_t rk) { return Record(kRk, Cell(row, column).U32(rk)); }
// A FORMULA record whose cached result is the 8 given bytes.
Bytes Formula(unsigned row, unsigned column, const Bytes& result) {
  Bytes data = Cell(row, column);
  data.insert(data.end(), result.begin(), result.end());
  const Bytes rest = Data().U16(0).U32(0).U16(3).U8(0x1E).U16(1);  // flags, cache, a formula "=1"
  data.insert(data.end(), rest.begin(), rest.end());
  return Record(kFormula, data);
}
Bytes SpecialResult(unsigned type, unsigned value) {
  return Data().U8(type).U8(0).U8(value).U8(0).U16(0).U16(0xFFFF);
}

// An RK value holding a double whose low 34 bits of mantissa are zero.
std::uint32_t RkOfDouble(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadBiff8Stream(Stream(c.globals, c.cells), SheetShape{}), c.expected);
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
  cut.resize(cut.size() - 2);
  Bytes farSheet = good;
  farSheet[Bof(5).size() + 4 + 3] = 0x7F;  // the BOUNDSHEET's offset of the sheet, far past the end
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
      {"a workbook of an older format", Cat({Bof(kGlobalsKind, 0x0500), Record(kEof, {})})},
      {"no worksheet at all", Cat({Bof(kGlobalsKind), Record(kEof, {})})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THROW(ReadBiff8Stream(c.stream, SheetShape{}), UserError);
  }
}

TEST(Biff8ReaderTest, ACellPastTheTablesColumnsIsRefusedOrDropped) {
  const Bytes stream = Stream({}, Cat({Rk(0, 0, 1u << 2 | 2), Rk(3, 255, 2u << 2 | 2)}));
  try {
    ReadBiff8Stream(stream, SheetShape{4, false});
    ADD_FAILURE() << "read a cell in column 256 of a four-column table";
  } catch (const UserError& error) {
    EXPECT_NE(std::string(error.what()).find("строка 4, столбец 256"), std::string::npos) << error.what();
  }
  EXPECT_EQ(ReadBiff8Stream(stream, SheetShape{4, true}), (SheetRows{{"1"}}));
}

}  // namespace
}  // namespace orvanel
