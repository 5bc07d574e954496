#include "tables/item_names.h"

#include <gtest/gtest.h>

#include <string>

#include "header_variants.h"
#include "round_trip.h"
#include "tables/unicode.h"
#include "utf16_fixture.h"

namespace orvanel::test {
namespace {

const FileKind& Kind() { return ItemNamesKind(); }

// One record: id, name and additional name (Utf16Text fields as given),
// the description bytes and the popup value.
Bytes Item(std::uint32_t id, const Bytes& name, const Bytes& addName, const Bytes& description,
           std::uint32_t popup) {
  // The fields follow each other without padding, so a wrong length in one shifts all that come
  // after it. The texts are passed already encoded, which lets a test give a length that does not
  // match its characters.
  return Cat({Dword(id), name, addName, description, Dword(popup)});
}

// An empty name is just its four-byte count of zero, with no terminator. The constants below and
// the registrations at the end are built from one another while the program starts, in the order
// written, so each must stay below what it uses.
const Bytes kNoText = Dword(0);

// A one-record file's record (empty names and description) and its row.
const Bytes kOneRecord = Item(5, kNoText, kNoText, B({0}), 0x0A);
// The id is shown in decimal and the popup as eight hex digits, so 0x0A becomes 0000000A.
const std::vector<std::string> kOneRow = {"5", "", "", "", "0000000A"};

TEST(ItemNamesRead, DecodesEveryField) {
  const std::string d62(62, 'd'), d63(63, 'e'), d703(703, 'f');
  ExpectReads(
      Kind(),
      {
          {"empty names and description", DatFile(kOneRecord, 1), {kOneRow}},
          {"ids at the ends of the signed range",
           DatFile(Cat({Item(0xFFFFFFFF, kNoText, kNoText, B({0}), 0),
                        Item(0x80000000, kNoText, kNoText, B({0}), 0xFFFFFFFF)}),
                   2),
           {{"-1", "", "", "", "00000000"}, {"-2147483648", "", "", "", "FFFFFFFF"}}},
          {"names through UTF-16, Cyrillic included",
           DatFile(Item(1, B({4, 0, 0, 0, 0x10, 0x04, 'b', 0}), U16(u"add"), B({3, 'x', 'y', 0}), 0), 1),
           {{"1", "Аb", "add", "xy", "00000000"}}},
          {"characters cp1251 lacks, decomposed letters and a lone surrogate are kept",
           DatFile(Item(1, U16(u"\u00E4x\u4E00\u0438\u0306\U0001F600"), U16(u"\u00DF\xDC00"), B({0}), 0), 1),
           {{"1", "äx一и\xCC\x86😀", "ß\xED\xB0\x80", "", "00000000"}}},
          {"a zero unit ends the text, the field its byte count",
           DatFile(Item(1, U16(std::u16string(u"ab\0cd", 5)), U16(u"e"), B({0}), 0), 1),
           {{"1", "ab", "e", "", "00000000"}},
           1},
          {"an odd byte count leaves its last byte to the next field",
           DatFile(Item(1, B({3, 0, 0, 0, 'a', 0}), B({2, 0, 0, 0, 'b', 0}), B({0}), 0), 1),
           {{"1", "a", "b", "", "00000000"}}},
          {"descriptions of 62, 63 and 703 characters; bytes 1 to 10 kept",
           DatFile(Cat({Item(1, kNoText, kNoText, Cat({B({0x3F}), T(d62), B({0})}), 0),
                        Item(2, kNoText, kNoText, Cat({B({0x40, 0x01}), T(d63), B({0})}), 0),
                        Item(3, kNoText, kNoText, Cat({B({0x40, 0x0B}), T(d703), B({0})}), 0),
                        Item(4, kNoText, kNoText, B({4, 1, '\t', 10, 0}), 0)}),
                   4),
           {{"1", "", "", d62, "00000000"},
            {"2", "", "", d63, "00000000"},
            {"3", "", "", d703, "00000000"},
            {"4", "", "", "\x01\t\n", "00000000"}}},
      });
}

TEST(ItemNamesRead, DamagedLengthsStopAtTheEndOfTheFile) {
  // A stray byte right before the trailer still starts a record.
  EXPECT_EQ(ReadRows(Kind(), DatFile(B({0x07}), 1)).size(), 1u);

  // A name byte count far beyond the file ends the table after that record.
  const Rows rows = ReadRows(Kind(), DatFile(Cat({Dword(9), Dword(0x7FFFFFFE), B({'z', 0})}), 1));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "9");
  EXPECT_EQ(rows[0][1].substr(0, 1), "z");
  EXPECT_LE(Wtf8ToUtf16(rows[0][1]).size(), 8u);
}

TEST(ItemNamesWrite, EncodesEveryField) {
  const std::string d62(62, 'd'), d63(63, 'e'), n200(200, 'n');
  Bytes n200Field = B({0x90, 0x01, 0, 0});
  for (int i = 0; i < 200; ++i) n200Field = Cat({n200Field, B({'n', 0})});
  ExpectWrites(Kind(),
               {
                   {"empty names and description",
                    {{"5", "", "", "", "0000000A"}},
                    B({5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0A, 0, 0, 0}),
                    1},
                   {"negative id, lower-case popup",
                    {{"-1", "", "", "", "deadbeef"}},
                    Item(0xFFFFFFFF, kNoText, kNoText, B({0}), 0xDEADBEEF),
                    1},
                   {"Cyrillic name as UTF-16",
                    {{"1", "А", "aа", "", "00000000"}},
                    Item(1, B({2, 0, 0, 0, 0x10, 0x04}), B({4, 0, 0, 0, 'a', 0, 0x30, 0x04}), B({0}), 0),
                    1},
                   {"a name of 200 characters has the byte count 400",
                    {{"1", n200, "", "", "00000000"}},
                    Item(1, n200Field, kNoText, B({0}), 0),
                    1},
                   {"descriptions of 62 and 63 characters",
                    {{"1", "", "", d62, "00000000"}, {"2", "", "", d63, "00000000"}},
                    Cat({Item(1, kNoText, kNoText, Cat({B({0x3F}), T(d62), B({0})}), 0),
                         Item(2, kNoText, kNoText, Cat({B({0x40, 0x01}), T(d63), B({0})}), 0)}),
                    2},
                   {"only the blank last row: 45 bytes", {}, {}, 0},
               });
}

// The two numbers of each case are the row and column of the fault, both from 0: with two good
// rows ahead, the bad popup is reported at 2, 4. The popup must have exactly eight hex digits.
TEST(ItemNamesWrite, RefusesCellsThatDoNotFit) {
  const std::vector<std::string> good = {"1", "", "", "", "00000000"};
  ExpectRefusals(Kind(), {
                             {"id empty", {{"", "", "", "", "00000000"}}, 0, 0},
                             {"id not decimal", {{"0x10", "", "", "", "00000000"}}, 0, 0},
                             {"id above 32 bits", {{"4294967296", "", "", "", "00000000"}}, 0, 0},
                             {"id below -2147483648", {{"-2147483649", "", "", "", "00000000"}}, 0, 0},
                             {"popup of one digit", {{"1", "", "", "", "A"}}, 0, 4},
                             {"popup of nine digits", {{"1", "", "", "", "00000000A"}}, 0, 4},
                             {"popup not hex", {{"1", "", "", "", "0000000G"}}, 0, 4},
                             {"description beyond the CompactLength",
                              {{"1", "", "", std::string(16383, 'a'), "00000000"}},
                              0,
                              3},
                             {"the fault names its row", {good, good, {"1", "", "", "", ""}}, 2, 4},
                         });
  // Ids are accepted from -2147483648 to 4294967295, though reading shows them signed, so
  // 4294967295 would come back as -1. The description limit counts the closing zero as well: 16382
  // + 1 = 16383 passes, one more is refused.
  EXPECT_FALSE(WriteError(Kind(), {{"4294967295", "", "", std::string(16382, 'a'), "00000000"}}))
      << "the largest id and the longest description";
}

// Without this registration the header suite fails for a kind that saves. The empty lead says that
// the first record follows the count directly.
[[maybe_unused]] const bool kHeaderCasesRegistered =
    RegisterHeaderCases({HeaderCase{"EmptyFields", "itemname-e.dat", {}, kOneRecord, kOneRow}});

[[maybe_unused]] const bool kRoundTripCasesRegistered = RegisterRoundTripCases(
    {RoundTripCase{"EmptyFields", "itemname-e.dat", {{"0", "", "", "", "00000000"}}, {}},
     RoundTripCase{
         "TextsOfEveryKind",
         "itemname-e.dat",
         {{"-7", "Меч", "of the Волка", std::string(702, 'x'), "0000000A"},
          {"2147483647", std::string(300, 'n'), "\xC2\x98", "\x01\x0A text with control bytes", "FFFFFFFF"},
          {"12", "", "add", std::string(63, 'q'), "80000000"}},
         {}},
     // Names that code page 1251 cannot hold: letters it lacks, a decomposed
     // letter (и and a combining breve) that must stay decomposed.
     RoundTripCase{"Utf16NamesBeyondCp1251",
                   "itemname-e.dat",
                   {{"1", "Épée de Łódź", "и\xCC\x86 ö ç ł", "\xC9\xEF\xE5\xF0", "00000000"},
                    {"2", "日本語 😀", "", "", "00000000"}},
                   {}},
     // A lone surrogate, which only a format of UTF-16 texts can carry.
     RoundTripCase{"Utf16LoneSurrogate",
                   "itemname-e.dat",
                   {{"3", std::string("a\xED\xB0\x80") + "b", "\xED\xA0\xBD", "", "00000000"}},
                   {}}});

}  // namespace
}  // namespace orvanel::test
