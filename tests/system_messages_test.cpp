/*
 * Checks the reading and writing of system message records, whose cells do not follow the order of
 * the bytes. Eight leading bytes hold the number, the group and the unnamed bytes; then come the
 * message text, the type, the colour and two short texts. The message has a length prefix that
 * grows with it, the short texts a one-byte length. A type shows as a name where it has one and as
 * hexadecimal otherwise, and both forms must lead back to the same bytes.
 */
#include "tables/system_messages.h"

#include <gtest/gtest.h>

#include "header_variants.h"
#include "round_trip.h"
#include "test_support.h"

namespace orvanel::test {
namespace {

const FileKind& Kind() { return SystemMessagesKind(); }

// Columns: number, group, colour, text, type, unnamed bytes, music, c3_attr.
using namespace system_message_column;

// A record with empty texts, type "none" and the given first eight bytes.
Bytes PlainRecord(const Bytes& head) { return Cat({head, B({0}), Dword(0), Dword(0), B({0}), B({0})}); }

// A one-record file's record and its row.
const Bytes kOneRecord = PlainRecord(B({7, 0, 0, 0, 0, 0, 0, 0}));
// The first byte gives the 7, the next three the group and the last four of the head the sixth
// cell. A type value of 0 shows as "none".
const std::vector<std::string> kOneRow = {"7", "000000", "00000000", "", "none", "00000000", "", ""};

TEST(SystemMessagesRead, DecodesEveryFieldOfTheLayout) {
  // In the first case the number is the byte 2C alone, or 44; the 01 after it belongs to the
  // group. Group and unnamed bytes show in file order, but the colour is read as a little-endian
  // number, so 00 FF 80 FF becomes FF80FF00.
  ExpectRecordsRead(
      Kind(),
      {
          {"all fields",
           Cat({B({0x2C, 0x01, 0x00, 0x00, 0xAA, 0xBB, 0xCC, 0xDD}), B({0x03}), T("hi"), B({0}),
                B({5, 0, 0, 0}), B({0x00, 0xFF, 0x80, 0xFF}), B({0x02}), T("m"), B({0}), B({0x04}), T("atr"),
                B({0})}),
           {{"44", "010000", "FF80FF00", "hi", "error", "AABBCCDD", "m", "atr"}}},
          {"every text empty takes one byte, two records in a row",
           Cat({PlainRecord(B({1, 2, 3, 4, 5, 6, 7, 8})), PlainRecord(B({255, 0, 0, 0, 0, 0, 0, 0}))}),
           {{"1", "020304", "00000000", "", "none", "05060708", "", ""},
            {"255", "000000", "00000000", "", "none", "00000000", "", ""}}},
          {"an unnamed type shows its bytes in file order",
           Cat({B({0, 0, 0, 0, 0, 0, 0, 0}), B({0}), B({1, 0, 0, 0}), Dword(0), B({0}), B({0})}),
           {{"0", "000000", "00000000", "", "01000000", "00000000", "", ""}}},
          {"control bytes stay in every text",
           Cat({B({0, 0, 0, 0, 0, 0, 0, 0}), B({0x06}), T("a\tb\nc"), B({0}), Dword(2), Dword(0), B({0x03}),
                T("\x01\x0A"), B({0}), B({0x02}), T("\x05"), B({0})}),
           {{"0", "000000", "00000000", "a\tb\nc", "server", "00000000", "\x01\x0A", "\x05"}}},
      });
}

TEST(SystemMessagesRead, MapsTheSevenTypeNamesBothWays) {
  struct Case {
    std::uint32_t value;
    const char* text;
  };
  // Values 1, 8 and above have no name and show as their four bytes in file order: 0x100 is stored
  // as 00 01 00 00 and gives 00010000, not 00000100.
  const Case cases[] = {{0, "none"},     {2, "server"},       {3, "damage"},           {4, "popup"},
                        {5, "error"},    {6, "petition"},     {7, "useitems"},         {1, "01000000"},
                        {8, "08000000"}, {0x100, "00010000"}, {0xFFFFFFFF, "FFFFFFFF"}};
  for (const Case& c : cases) {
    const Bytes record = Cat({B({0, 0, 0, 0, 0, 0, 0, 0}), B({0}), Dword(c.value), Dword(0), B({0}), B({0})});
    const Rows rows = ReadRows(Kind(), DatFile(record, 1));
    ASSERT_EQ(rows.size(), 1u) << c.text;
    EXPECT_EQ(rows[0][kType], c.text);
    // Writing the row again must restore the file, which proves that a name and a hexadecimal type
    // are both turned back into the value they came from.
    EXPECT_EQ(WriteRows(Kind(), rows), DatFile(record, 1)) << c.text;
  }
}

TEST(SystemMessagesRead, MessageTextComesBackWholeAtEveryPrefixLength) {
  for (const CompactLengthCase& c : CompactLengthCases()) {
    std::string text(c.chars, 'x');
    text[0] = '\x01';  // a control byte right after the prefix is still text
    // The last cell is filled on purpose: if the prefix or the text were taken one byte too long
    // or short, the fields after it would shift and "m" would not come back.
    const std::vector<std::string> row = {"9", "000000", "00000000", text, "none", "00000000", "", "m"};
    const Bytes file = WriteRows(Kind(), {row});
    const Bytes expected = Cat({B({9, 0, 0, 0, 0, 0, 0, 0}), c.prefix, T(text), B({0}), Dword(0), Dword(0),
                                B({0}), B({0x02}), T("m"), B({0})});
    // The bytes are checked against the known prefix first, so the read below starts from a file
    // known to have the right layout.
    EXPECT_EQ(file, DatFile(expected, 1)) << c.chars << " characters";
    EXPECT_EQ(ReadRows(Kind(), file), Rows{row}) << c.chars << " characters";
  }
}

// BeforeEndBound: a record would have to start before the last byte ahead of
// the trailer; a single stray byte there is no record.
TEST(SystemMessagesRead, AStrayByteBeforeTheTrailerIsNoRecord) {
  EXPECT_EQ(ReadRows(Kind(), DatFile(Cat({kOneRecord, B({5})}), 1)), Rows{kOneRow});
}

TEST(SystemMessagesWrite, AssemblesTheRecordInFileOrder) {
  // Hexadecimal cells are accepted in lower case and give the same bytes as upper case. The second
  // row has a type without a name, written from its eight digits.
  const Rows rows = {{"44", "010000", "ff80ff00", "hi", "error", "aabbccdd", "m", ""},
                     {"0", "000000", "00000000", "", "01000000", "00000000", "", ""}};
  // The colour is the third cell but goes after the type, and the unnamed bytes are the sixth cell
  // but go into the head. The second record starts at the run of eight zeros, after the single
  // zero for the first one's empty last text.
  const Bytes expected =
      Cat({B({0x2C, 0x01, 0x00, 0x00, 0xAA, 0xBB, 0xCC, 0xDD}), B({0x03}), T("hi"), B({0}), B({5, 0, 0, 0}),
           B({0x00, 0xFF, 0x80, 0xFF}), B({0x02}), T("m"), B({0}), B({0}), B({0, 0, 0, 0, 0, 0, 0, 0}),
           B({0}), B({1, 0, 0, 0}), Dword(0), B({0}), B({0})});
  EXPECT_EQ(WriteRows(Kind(), rows), DatFile(expected, 2));
  // No rows still make a complete file, with a count of 0 and no records.
  EXPECT_EQ(WriteRows(Kind(), {}), DatFile({}, 0));
}

TEST(SystemMessagesWrite, RefusesACellThatDoesNotFitItsField) {
  const std::vector<std::string> good = {"1", "000000", "00000000", "t", "none", "00000000", "", ""};
  // The number must fit one byte, 0 to 255. The group needs exactly six hexadecimal digits, the
  // colour and the unnamed bytes exactly eight. A type must match a name to the letter, case and
  // blanks included, or be eight digits, so "Error" and the seven-digit "0100000" both fail.
  ExpectEachRefused(Kind(), good,
                    {
                        {kNumber, ""},
                        {kNumber, "256"},
                        {kNumber, "-1"},
                        {kNumber, "1x"},
                        {kGroup, "00000"},
                        {kGroup, "0000000"},
                        {kGroup, "00000G"},
                        {kUnnamed, "0000000"},
                        {kUnnamed, ""},
                        {kColour, "FF80FF0"},
                        {kColour, "FF80FF001"},
                        {kColour, "FF80FFGG"},
                        {kType, "Error"},
                        {kType, "none "},
                        {kType, "0100000"},
                        {kType, ""},
                        {kMusic, std::string(255, 'm')},
                        {kAttr, std::string(255, 'a')},
                    });
  // The other side of the limit: 254 characters and the zero byte make 255, which still fits the
  // one-byte length. Both short texts are filled at once, so neither limit depends on the other
  // being empty.
  std::vector<std::string> longest = good;
  longest[kMusic] = std::string(254, 'm');
  longest[kAttr] = std::string(254, 'a');
  EXPECT_FALSE(WriteError(Kind(), {longest}));
}

// Reads kOneRecord and kOneRow while it is initialised, so it must stay below them.
[[maybe_unused]] const bool kHeaderCasesRegistered =
    RegisterHeaderCases({HeaderCase{"plain_record", "systemmsg-e.dat", {}, kOneRecord, kOneRow}});

// The long message has 704 characters, 703 control bytes and a tab, so its length needs more than
// one byte. The 63-character message is the shortest that does, since its length with the zero
// byte is 64 and a single prefix byte reaches only 63. The 64-character last cell has no such
// step, as its length is always one byte.
[[maybe_unused]] const bool kRoundTripCasesRegistered = RegisterRoundTripCases(
    {RoundTripCase{"named_and_unnamed_types",
                   "systemmsg-e.dat",
                   {{"44", "010000", "FF80FF00", "hi", "error", "AABBCCDD", "m", "atr"},
                    {"0", "000000", "00000000", "", "01000000", "00000000", "", ""},
                    {"255", "FFFFFF", "FFFFFFFF", "x", "useitems", "FFFFFFFF", "", "c"}},
                   {}},
     RoundTripCase{"long_texts_and_control_bytes",
                   "systemmsg-e.dat",
                   {{"1", "000001", "12345678", std::string(703, '\x01') + "\t", "damage", "01020304",
                     std::string(100, 'm'), "\x0A\x0B"},
                    {"2", "000002", "00000000", std::string(63, 'q'), "popup", "00000000",
                     std::string(254, 'm'), std::string(64, 'a')}},
                   {}}});

}  // namespace
}  // namespace orvanel::test
