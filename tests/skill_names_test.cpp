/*
 * Checks that skill name records and rows of four cells turn into each other without loss. A
 * record is two four-byte numbers and two texts; the name has a one-byte length, while the length
 * of the description takes more bytes as the text grows. Both lengths count a closing zero byte,
 * and an empty text is a single zero. Expected bytes are put together by hand, so the reader and
 * the writer are each held to the layout and not only to each other.
 */
#include "tables/skill_names.h"

#include <gtest/gtest.h>

#include "header_variants.h"
#include "round_trip.h"
#include "test_support.h"

namespace orvanel::test {
namespace {

const FileKind& Kind() { return SkillNamesKind(); }

// Columns: identifier, level, name, description.
using namespace skill_name_column;

// A one-record file's record and its row.
const Bytes kOneRecord = Cat({Dword(3), Dword(1), B({0x03}), T("ab"), B({0}), B({0})});
// The name's length 3 stands for "ab" and its zero byte, which does not show in the cell. The last
// zero of the record is the empty description.
const std::vector<std::string> kOneRow = {"3", "1", "ab", ""};

TEST(SkillNamesRead, DecodesEveryFieldOfTheLayout) {
  // Numbers are stored low byte first, so 2C 01 00 00 is 0x012C, or 300. The 64-character
  // description has a length of 65 with its zero byte: 0x41 gives 1 and says that another byte
  // follows, and that byte adds 1 times 64.
  ExpectRecordsRead(
      Kind(), {
                  {"name and empty description",
                   Cat({Dword(3), Dword(1), B({0x03}), T("ab"), B({0}), B({0})}),
                   {{"3", "1", "ab", ""}}},
                  {"level 300, negative identifier, both texts empty take one byte each",
                   Cat({B({0xFF, 0xFF, 0xFF, 0xFF}), B({0x2C, 0x01, 0x00, 0x00}), B({0}), B({0}),
                        Dword(0x80000000), Dword(7), B({0}), B({0})}),
                   {{"-1", "300", "", ""}, {"-2147483648", "7", "", ""}}},
                  {"control bytes stay in both texts",
                   Cat({Dword(1), Dword(2), B({0x04}), T("a\tb"), B({0}), B({0x03}), T("\x01\x0A"), B({0})}),
                   {{"1", "2", "a\tb", "\x01\x0A"}}},
                  // 0x40 is a one-byte LenString length here, not the start of a
                  // two-byte CompactLength.
                  {"a 63-character name",
                   Cat({Dword(1), Dword(1), B({0x40}), T(std::string(63, 'n')), B({0}), B({0x41, 0x01}),
                        T(std::string(64, 'd')), B({0})}),
                   {{"1", "1", std::string(63, 'n'), std::string(64, 'd')}}},
              });
}

TEST(SkillNamesRead, DescriptionComesBackWholeAtEveryPrefixLength) {
  for (const CompactLengthCase& c : CompactLengthCases()) {
    std::string text(c.chars, 'd');
    // A control byte right after the prefix shows whether the reader stops the prefix at the right
    // place. This needs a text of at least one character.
    text[0] = '\x0A';
    const std::vector<std::string> row = {"5", "2", "n", text};
    const Bytes file = WriteRows(Kind(), {row});
    // The written file is compared with hand-built bytes before it is read back; a mistake made
    // alike in writing and reading would pass the second check alone.
    EXPECT_EQ(file,
              DatFile(Cat({Dword(5), Dword(2), B({0x02}), T("n"), B({0}), c.prefix, T(text), B({0})}), 1))
        << c.chars << " characters";
    EXPECT_EQ(ReadRows(Kind(), file), Rows{row}) << c.chars << " characters";
  }
}

// AtOrBeforeEndBound: a record may start on the last byte before the trailer
// (and then reads on into it).
TEST(SkillNamesRead, AStrayByteBeforeTheTrailerStartsARecord) {
  const Rows rows = ReadRows(Kind(), DatFile(Cat({kOneRecord, B({5})}), 1));
  // Only the first row is compared in full, since the second is made of the stray byte and
  // whatever the trailer holds.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], kOneRow);
}

TEST(SkillNamesWrite, WritesTheLayoutAndAcceptsTheWholeDwordRange) {
  // The largest name has 254 characters, because its length with the zero byte is then 255, the
  // most one byte can hold. The pair of zeros in the shorter cases is two empty texts, one byte
  // each.
  ExpectWrites(
      Kind(),
      {
          {"name and empty description",
           {{"3", "1", "ab", ""}},
           Cat({B({3, 0, 0, 0}), B({1, 0, 0, 0}), B({0x03}), T("ab"), B({0}), B({0})}),
           1},
          {"empty texts",
           {{"-1", "300", "", ""}},
           Cat({B({0xFF, 0xFF, 0xFF, 0xFF}), B({0x2C, 0x01, 0, 0}), B({0, 0})}),
           1},
          {"range ends",
           {{"-2147483648", "4294967295", "", ""}},
           Cat({B({0, 0, 0, 0x80}), B({0xFF, 0xFF, 0xFF, 0xFF}), B({0, 0})}),
           1},
          {"254-character name",
           {{"0", "0", std::string(254, 'n'), "d"}},
           Cat({Dword(0), Dword(0), B({0xFF}), T(std::string(254, 'n')), B({0}), B({0x02}), T("d"), B({0})}),
           1},
          {"no rows", {}, {}, 0},
      });
}

TEST(SkillNamesWrite, RefusesACellThatDoesNotFitItsField) {
  // Numbers may have a leading minus but no plus, blank, fraction or 0x prefix, and a lone minus
  // is no number. A name of 255 characters would need a length of 256.
  ExpectEachRefused(Kind(), {"1", "1", "n", "d"},
                    {
                        {kId, ""},
                        {kId, "x"},
                        {kId, "4294967296"},
                        {kId, "-2147483649"},
                        {kId, "1.5"},
                        {kId, " 1"},
                        {kId, "-"},
                        {kLevel, ""},
                        {kLevel, "+1"},
                        {kLevel, "0x10"},
                        {kName, std::string(255, 'n')},
                    });
}

// Must stay below kOneRecord and kOneRow, which its initialiser reads.
[[maybe_unused]] const bool kHeaderCasesRegistered = RegisterHeaderCases(
    {HeaderCase{"name_and_empty_description", "skillname-e.dat", {}, kOneRecord, kOneRow}});

// The 63-character name gets the length byte 0x40, which would be misread if names used the
// growing prefix of the descriptions. Control bytes open the texts of the last row for the same
// reason. No columns are listed at the end of the case, as no cell here is a count worked out from
// another.
[[maybe_unused]] const bool kRoundTripCasesRegistered = RegisterRoundTripCases(
    {RoundTripCase{"ids_levels_and_texts",
                   "skillname-e.dat",
                   {{"3", "1", "ab", ""},
                    {"-1", "300", "", ""},
                    {"-2147483648", "2147483647", std::string(254, 'n'), std::string(703, 'd')},
                    {"7", "0", std::string(63, '\x01'), "\t\x0A" + std::string(100, 'x')}},
                   {}}});

}  // namespace
}  // namespace orvanel::test
