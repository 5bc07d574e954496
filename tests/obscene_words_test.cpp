/*
 * Checks the codec of the two-column word table, an identifier and a word, in each direction
 * separately. Hand-built records are read into rows, rows are written and compared with whole
 * files, and cells that do not fit are expected to be refused. The sample record and a set of rows
 * then go to the shared header and round-trip registries during static initialisation.
 */
#include "tables/obscene_words.h"

#include <gtest/gtest.h>

#include "header_variants.h"
#include "round_trip.h"
#include "test_support.h"

namespace orvanel::test {
namespace {

const FileKind& Kind() { return ObsceneWordsKind(); }

using namespace obscene_word_column;

// A one-record file's record and its row.
const Bytes kOneRecord = Cat({B({0x07, 0, 0, 0, 0x03}), T("ab"), B({0})});
// The length byte 3 stands for "ab" and its closing zero.
const std::vector<std::string> kOneRow = {"7", "ab"};

// An empty word is a zero length and one more byte, whatever that byte holds. With 0, 0x55 the
// reader must step over the 0x55, or the next identifier would be read one byte too early. For a
// word of 63 characters the length is 64, 0x40, still in a single byte.
TEST(ObsceneWordsRead, DecodesWordsAndTwoByteEmptyWords) {
  ExpectRecordsRead(Kind(), {
                                {"a word", Cat({B({0x07, 0, 0, 0, 0x03}), T("ab"), B({0})}), {{"7", "ab"}}},
                                {"an empty word takes two bytes",
                                 Cat({Dword(1), B({0, 0}), Dword(2), B({0x02}), T("c"), B({0})}),
                                 {{"1", ""}, {"2", "c"}}},
                                {"the byte after an empty word's zero is passed over",
                                 Cat({Dword(1), B({0, 0x55}), Dword(2), B({0, 0})}),
                                 {{"1", ""}, {"2", ""}}},
                                {"negative identifier and control bytes",
                                 Cat({B({0xFE, 0xFF, 0xFF, 0xFF, 0x04}), T("\x01\tz"), B({0})}),
                                 {{"-2", "\x01\tz"}}},
                                {"a 63-character word has a one-byte length",
                                 Cat({Dword(9), B({0x40}), T(std::string(63, 'w')), B({0})}),
                                 {{"9", std::string(63, 'w')}}},
                            });
}

// AtOrBeforeEndBound: a record may start on the last byte before the trailer.
TEST(ObsceneWordsRead, AStrayByteBeforeTheTrailerStartsARecord) {
  // The lone byte 5 is too short for an identifier, yet it opens a second row. Only the number of
  // rows is checked for it, since what follows the byte is the trailer and not a record.
  const Rows rows = ReadRows(Kind(), DatFile(Cat({kOneRecord, B({5})}), 1));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], kOneRow);
}

TEST(ObsceneWordsWrite, WritesWordsAndTwoZeroBytesForAnEmptyWord) {
  // 4294967295 is taken as an unsigned spelling and gives the same four bytes as -1. A word of 254
  // characters is the longest, with its closing zero filling the length byte to FF.
  const Rows rows = {{"7", "ab"}, {"-1", ""}, {"4294967295", std::string(254, 'w')}};
  const Bytes records = Cat({B({0x07, 0, 0, 0, 0x03}), T("ab"), B({0}), B({0xFF, 0xFF, 0xFF, 0xFF, 0, 0}),
                             B({0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), T(std::string(254, 'w')), B({0})});
  EXPECT_EQ(WriteRows(Kind(), rows), DatFile(records, 3));
  EXPECT_EQ(WriteRows(Kind(), {}), DatFile({}, 0));
}

// The identifier may be written signed or unsigned, so the bounds are -2147483648 and 4294967295;
// the numbers here lie one step outside them.
TEST(ObsceneWordsWrite, RefusesACellThatDoesNotFitItsField) {
  ExpectEachRefused(
      Kind(), {"1", "w"},
      {{kId, ""}, {kId, "abc"}, {kId, "4294967296"}, {kId, "-2147483649"}, {kWord, std::string(255, 'w')}});
}

[[maybe_unused]] const bool kHeaderCasesRegistered =
    RegisterHeaderCases({HeaderCase{"a_word", "obscene-e.dat", {}, kOneRecord, kOneRow}});

// The identifiers are signed because the reader shows them so: 4294967295 would come back as -1
// and fail the suite's comparison of cells.
[[maybe_unused]] const bool kRoundTripCasesRegistered =
    RegisterRoundTripCases({RoundTripCase{"words_and_empty_words",
                                          "obscene-e.dat",
                                          {{"7", "ab"},
                                           {"-1", ""},
                                           {"0", ""},
                                           {"2147483647", std::string(254, 'w')},
                                           {"-2147483648", "\x01\x0A" + std::string(100, 'z')}},
                                          {}}});

}  // namespace
}  // namespace orvanel::test
