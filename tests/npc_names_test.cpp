/*
 * Checks the NPC name table's codec against bytes built by hand. Records wrapped by DatFile go
 * through ReadRows, and rows go through WriteRows, so both directions are held to the same layout.
 * Cells at a field's limit and just past it are then written to see which are taken. Last, the
 * sample record and some rows are handed to the shared header and round-trip registries during
 * static initialisation.
 */
#include "tables/npc_names.h"

#include <gtest/gtest.h>

#include "header_variants.h"
#include "round_trip.h"
#include "tables/cell_forms.h"
#include "test_support.h"

namespace orvanel::test {
namespace {

const FileKind& Npc() { return NpcNamesKind(); }

// A one-record file's record and its row.
const Bytes kOneRecord = Cat({Dword(5), B({2, 'n', 0}), B({0}), Dword(0)});
// Cell order differs from byte order: the title is the last cell, but in the record it stands
// between the name and the colour. Its single zero byte is a whole empty text.
const std::vector<std::string> kOneRow = {"5", "n", "00000000", ""};

struct NpcCase {
  const char* what;
  Bytes record;
  std::vector<std::string> row;  // id, name, colour, title
};

TEST(NpcNamesTest, ReadsAndWritesEachRecordLayout) {
  // A text's length byte counts its closing zero, so "ab" is stored as 3, a, b, 0. The colour is
  // little-endian and shown as eight hex digits: bytes 00 FF 80 FF read as FF80FF00.
  const NpcCase cases[] = {
      {"big id",
       Cat({B({0x40, 0x42, 0x0F, 0x00}), B({0, 0}), B({0, 0, 0xFF, 0xFF})}),
       {"1000000", "", "FFFF0000", ""}},
      {"negative id", Cat({B({0xFF, 0xFF, 0xFF, 0xFF}), B({0, 0}), Dword(0)}), {"-1", "", "00000000", ""}},
      {"empty texts take one byte each",
       Cat({Dword(7), B({0x00, 0x00}), B({0x00, 0xFF, 0x80, 0xFF})}),
       {"7", "", "FF80FF00", ""}},
      {"name without title",
       Cat({Dword(1), B({3}), T("ab"), B({0}), B({0}), Dword(0x11223344)}),
       {"1", "ab", "11223344", ""}},
      {"control bytes are kept",
       Cat({Dword(2), B({4, 'a', 9, 'b', 0}), B({3, 'x', 1, 0}), Dword(0)}),
       {"2", "a\tb", "00000000", "x\x01"}},
      {"Cyrillic name and title",
       Cat({Dword(3), B({3, 0xC0, 0xC1, 0}), B({2, 0xFF, 0}), Dword(0)}),
       {"3", "\xC0\xC1", "00000000", "\xFF"}},
  };
  for (const NpcCase& c : cases) {
    const Bytes file = DatFile(c.record, 1);
    EXPECT_EQ(ReadRows(Npc(), file), Rows{c.row}) << c.what;
    EXPECT_EQ(WriteRows(Npc(), {c.row}), file) << c.what;
  }
}

// Reading follows the bytes and not the count: a stored count of 1 before two records gives two
// rows. The second file announces 20 bytes of name and holds 16, and still gives its row.
TEST(NpcNamesTest, ReadsWhatTheBytesHold) {
  struct Case {
    const char* what;
    Bytes file;
    std::size_t rows;
  };
  const Case cases[] = {
      {"stored count is not trusted", DatFile(Cat({kOneRecord, kOneRecord}), 1), 2},
      {"a name running into the end of file",
       Cat({DatHeader(), Dword(1), Dword(9), B({20}), T("abcdefghijklmnop")}), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadRows(Npc(), c.file).size(), c.rows) << c.what;
}

// The closing zero is counted too, so 255 characters would need a length of 256, one more than a
// byte holds.
TEST(NpcNamesTest, RefusesCellsThatDoNotFitTheirField) {
  ExpectEachRefused(Npc(), {"1", "x", "00000000", ""},
                    {
                        {0, "12a"},                  // not decimal
                        {0, "4294967296"},           // beyond 32 bits
                        {0, ""},                     // empty
                        {2, "FFFFFF"},               // colour short
                        {2, "FFFFFFFG"},             // colour not hex
                        {1, std::string(255, 'n')},  // name too long for its length byte
                        {3, std::string(255, 't')},  // title too long for its length byte
                    });
}

TEST(NpcNamesTest, AcceptsTheLimitsOfEachField) {
  const Rows rows = {{"4294967295", std::string(254, 'n'), "ffffffff", ""},
                     {"-2147483648", "", "00000000", ""}};
  const Rows read = ReadRows(Npc(), WriteRows(Npc(), rows));
  // 4294967295 and -1 are the same 32 bits, and the reader shows them as signed.
  EXPECT_EQ(read[0][0], "-1");
  EXPECT_EQ(read[0][1], std::string(254, 'n'));
  EXPECT_EQ(read[0][2], "FFFFFFFF");  // hex is written back in upper case
  EXPECT_EQ(read[1][0], "-2147483648");
}

[[maybe_unused]] const bool kHeaderCasesRegistered =
    RegisterHeaderCases({HeaderCase{"NameWithoutTitle", "npcname-e.dat", {}, kOneRecord, kOneRow}});

// The suite compares the cells read with these text for text, so they must be in the reader's own
// form: -1 and not 4294967295, hex in upper case.
[[maybe_unused]] const bool kRoundTripCasesRegistered = RegisterRoundTripCases(
    {RoundTripCase{"NoRecords", "npcname-e.dat", {}, {}},
     RoundTripCase{"SeveralRecords",
                   "npcname-e.dat",
                   {{"1000000", "\xC3\xF0\xE5\xEC\xEB\xE8\xED", "FF80FF00", "Guard, \"the\" gate"},
                    {"-1", "", "00000000", ""},
                    {"7", std::string(254, 'x'), "12345678", "a\tb\nc"}},
                   {}}});

}  // namespace
}  // namespace orvanel::test
