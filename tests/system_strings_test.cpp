/*
 * Checks records made of a number byte, a 24-bit group, a length byte and a text, behind a hidden
 * first record that shows in no row but is counted. The reader uses the length byte only to choose
 * how a text ends. Zero means no text, up to 120 the text runs to a zero byte, and above that it
 * runs to the byte that equals this record's number plus 1. The byte that ends a text has a cell
 * of its own, so the writer can put it back.
 */
#include "tables/system_strings.h"

#include <gtest/gtest.h>

#include <vector>

#include "header_variants.h"
#include "round_trip.h"
#include "test_support.h"

namespace orvanel::test {
namespace {

const FileKind& Kind() { return SystemStringsKind(); }

// Columns: identifier low byte, upper 24 bits, text, the byte that ends the text.
using namespace system_string_column;

// The hidden five-byte first record.
const Bytes kLead = B({0, 0, 0, 0, 0});

// A file with the hidden first record ahead of records.
Bytes StringsFile(const Bytes& records, std::uint32_t count) { return DatFile(Cat({kLead, records}), count); }

// A one-record file's record (after the hidden one) and its row.
const Bytes kOneRecord = Cat({B({0x07, 0, 0, 0, 0x04}), T("abc"), B({0})});
// The length 4 is three characters and the end byte, which shows as "00" in the last cell. A
// record without text has no end byte, and that cell is then empty.
const std::vector<std::string> kOneRow = {"7", "000000", "abc", "00"};

TEST(SystemStringsRead, DecodesRecordsEndedByTheirZeroByte) {
  // The group is a little-endian number here, so the bytes 02 03 00 show as 000302. A length of 2
  // before four characters still gives all four, because the scan looks for the zero byte. Each
  // file is given a count of 2, even where the hidden record and two others make three: reading
  // goes by the end of the data, not by the count.
  ExpectRecordsRead(
      Kind(),
      {
          {"no text", B({0x05, 0x01, 0x00, 0x00, 0x00}), {{"5", "000001", "", ""}}},
          {"identifier bytes in little-endian order",
           B({0x01, 0x02, 0x03, 0x00, 0x00}),
           {{"1", "000302", "", ""}}},
          {"a short text", Cat({B({0x07, 0, 0, 0, 0x04}), T("abc"), B({0})}), {{"7", "000000", "abc", "00"}}},
          {"control bytes stay and the length value is not a count",
           Cat({B({0x08, 0, 0, 0, 0x02}), T("a\tb\x01"), B({0}), B({0x09, 0xFF, 0xFF, 0xFF, 0})}),
           {{"8", "000000", "a\tb\x01", "00"}, {"9", "FFFFFF", "", ""}}},
          {"length byte 120 still ends at the zero byte",
           Cat({B({0x01, 0, 0, 0, 120}), T("x\x02y"), B({0}), B({0x05, 0, 0, 0, 0})}),
           {{"1", "000000", "x\x02y", "00"}, {"5", "000000", "", ""}}},
      },
      [](const Bytes& records) { return StringsFile(records, 2); });
}

TEST(SystemStringsRead, LongTextsRunToTheNextIdentifier) {
  // In the first case the number is 3, so the scan stops at the first 04. The byte before it, 55,
  // is the end byte, and the zero between "xy" and "z" is dropped. In the second case that byte is
  // 'y', so the text loses it and the cell shows 79. For 255 the next number would be 256, which
  // no byte can equal, so the scan takes in the following record too and only one row comes out.
  ExpectRecordsRead(
      Kind(),
      {
          {"zero bytes are left out and the last byte is the end byte",
           Cat({B({0x03, 0, 0, 0, 121}), T("xy"), B({0}), T("z"), B({0x55}), B({0x04, 0, 0, 0, 0})}),
           {{"3", "000000", "xyz", "55"}, {"4", "000000", "", ""}}},
          {"the next identifier byte inside the text ends it at the byte before",
           Cat({B({0x03, 0, 0, 0, 200}), T("xy"), B({0x04, 0, 0, 0, 0})}),
           {{"3", "000000", "x", "79"}, {"4", "000000", "", ""}}},
          {"the last record runs to the end bound",
           Cat({B({0x03, 0, 0, 0, 200}), T("abc\x01"), B({0x00})}),
           {{"3", "000000", "abc\x01", "00"}}},
          {"low byte 255 never finds a next identifier",
           Cat({B({0xFF, 0, 0, 0, 200}), T("ab"), B({0x00}), B({0x00, 0, 0, 0, 0})}),
           {{"255", "000000", "ab", "00"}}},
      },
      [](const Bytes& records) { return StringsFile(records, 3); });
}

// The offsets in the first file are 4 bytes of count, 5 of hidden record and 5 of record head, so
// the text starts at 14. Offsets 14 to 16 give "abc", and the 'd' at 17 is the end byte, 64.
TEST(SystemStringsRead, NeverReadsPastTheLoadedBytes) {
  // Without a trailer the end bound falls inside the text: the scan keeps
  // what it gathered, takes the byte at the bound and ends reading there.
  const Bytes file = Cat({Dword(2), B({0, 0, 0, 0, 0}), B({0x02, 0, 0, 0, 150}), T("abcdefghijklmnopq")});
  // L = 31, end bound 17: text from 14 to 16, end byte at 17.
  EXPECT_EQ(ReadRows(Kind(), file), (Rows{{"2", "000000", "abc", "64"}}));
  // A record whose length byte sits on the end bound.
  const Bytes atBound = StringsFile(B({0x02, 0, 0, 0, 150}), 2);
  // The length 150 asks for a long scan, but no byte is left before the trailer. The record must
  // still give a row, with an empty text.
  const Rows rows = ReadRows(Kind(), atBound);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][kText], "");
}

// BeforeEndBound: a single stray byte before the trailer is no record.
TEST(SystemStringsRead, AStrayByteBeforeTheTrailerIsNoRecord) {
  EXPECT_EQ(ReadRows(Kind(), StringsFile(Cat({kOneRecord, B({9})}), 2)), Rows{kOneRow});
}

TEST(SystemStringsWrite, CountsTheLeadRecordAndWritesEachRecord) {
  struct Case {
    const char* what;
    Rows rows;
    Bytes file;
  };
  // The count includes the hidden record: no rows give 1 and three rows give 4. An end byte may
  // have one or two digits in either case, so "5" is 05 and "aB" is AB. Without a text that cell
  // is not looked at, which is why "zz" passes in the second case.
  const Case cases[] = {
      {"only the blank row", {}, StringsFile({}, 1)},
      {"no text: five bytes whatever the end byte cell holds",
       {{"5", "000001", "", "zz"}},
       StringsFile(B({0x05, 0x01, 0x00, 0x00, 0x00}), 2)},
      {"identifier bytes", {{"1", "000302", "", ""}}, StringsFile(B({0x01, 0x02, 0x03, 0x00, 0x00}), 2)},
      {"a text and its end byte",
       {{"7", "000000", "abc", "00"}, {"8", "abcdef", "q", "5"}, {"9", "000000", "r", "aB"}},
       StringsFile(Cat({B({0x07, 0, 0, 0, 0x04}), T("abc"), B({0x00}), B({0x08, 0xEF, 0xCD, 0xAB, 0x02}),
                        T("q"), B({0x05}), B({0x09, 0, 0, 0, 0x02}), T("r"), B({0xAB})}),
                   4)},
  };
  for (const Case& c : cases) EXPECT_EQ(WriteRows(Kind(), c.rows), c.file) << c.what;
}

TEST(SystemStringsWrite, StepsProgressOnlyForRowsWithText) {
  Grid grid;
  FillGrid(grid, Kind(), {{"1", "000000", "a", "00"}, {"2", "000000", "", ""}, {"3", "000000", "b", "00"}});
  RecordingProgress progress;
  // Called directly, not through WriteRows, so that the test's own progress object receives the
  // steps.
  Kind().WriteBytes(grid, progress);
  // Steps carry the row's index from 0. The middle row has no text and is passed over, so 1 is
  // missing.
  EXPECT_EQ(progress.steps, (std::vector<int>{0, 2}));
}

TEST(SystemStringsWrite, RefusesACellThatDoesNotFitItsField) {
  // The text in the good row matters: an empty end byte is refused only because there is a text
  // for it to end. The group must have exactly six digits, so five and seven both fail.
  ExpectEachRefused(Kind(), {"1", "000000", "t", "00"},
                    {
                        {kNumber, ""},
                        {kNumber, "256"},
                        {kNumber, "-1"},
                        {kGroup, "00001"},
                        {kGroup, "0000001"},
                        {kGroup, "00000G"},
                        {kGroup, ""},
                        {kEndByte, ""},
                        {kEndByte, "100"},
                        {kEndByte, "G"},
                        {kEndByte, "0x"},
                        {kText, std::string(255, 't')},
                    });
  // With its end byte a text of 254 characters has a length of 255, the most the length byte can
  // hold.
  EXPECT_FALSE(WriteError(Kind(), {{"1", "000000", std::string(254, 't'), "00"}}));
}

// The hidden record is passed apart from the visible one, as the bytes that go ahead of it. All
// three constants must be defined above this line.
[[maybe_unused]] const bool kHeaderCasesRegistered =
    RegisterHeaderCases({HeaderCase{"a_short_text", "sysstring-e.dat", kLead, kOneRecord, kOneRow}});

// A text of 119 characters has the length 120, the last that is read to a zero byte, so the short
// rows with a text need "00" as their end byte. From 120 characters on the end byte is free, as 7F
// shows, but the numbers must run 10, 11, 12 and no text may contain the number after its own. The
// last row has no successor and ends with the data.
[[maybe_unused]] const bool kRoundTripCasesRegistered =
    RegisterRoundTripCases({RoundTripCase{"short_texts_and_empty_records",
                                          "sysstring-e.dat",
                                          {{"5", "000001", "", ""},
                                           {"1", "000302", "abc", "00"},
                                           {"255", "FFFFFF", "\x01\t\x0A", "00"},
                                           {"0", "000000", std::string(119, 'x'), "00"}},
                                          {}},
                            // Texts of 120 characters and more are read up to the next
                            // record's identifier, whose low byte must be this one's plus 1.
                            RoundTripCase{"long_texts_found_by_the_next_identifier",
                                          "sysstring-e.dat",
                                          {{"10", "000000", std::string(120, 'a'), "00"},
                                           {"11", "000000", std::string(254, 'b'), "7F"},
                                           {"12", "ABCDEF", std::string(200, 'c'), "00"}},
                                          {}}});

}  // namespace
}  // namespace orvanel::test
