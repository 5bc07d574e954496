#include "tables/skill_groups.h"

#include <gtest/gtest.h>

#include <string>

#include "header_variants.h"
#include "round_trip.h"
#include "tables/unicode.h"
#include "utf16_fixture.h"

namespace orvanel::test {
namespace {

const FileKind& Kind() { return SkillGroupsKind(); }

// One record: eight numbers 1 to 8 unless given, the three Utf16Text fields
// as given and the closing value.
Bytes Skill(const Bytes& type, const Bytes& description, const Bytes& icon, std::uint32_t closing = 14,
            std::uint32_t radius = 5) {
  // The parts are joined in file order: eight four-byte numbers, three texts of at least four
  // bytes each and the closing value, so the shortest record is 32 + 12 + 4 = 48 bytes. The
  // closing value comes before the radius in the parameters, so a case that sets a radius must
  // give both.
  return Cat({Dword(1), Dword(2), Dword(3), Dword(4), Dword(radius), Dword(6), Dword(7), Dword(8), type,
              description, icon, Dword(closing)});
}

// A text with a byte count of zero: the count itself is still there, with no characters after it.
const Bytes kNoText = Dword(0);

// The row of Skill() with the texts and their counts given.
std::vector<std::string> SkillRow(std::initializer_list<std::pair<int, std::string>> cells) {
  // Columns 8, 10 and 12 hold the byte counts of the texts in 9, 11 and 13. Columns 2, 5 and 6 are
  // hexadecimal with eight digits, the other numbers decimal. These defaults must stay in step
  // with those of Skill().
  std::vector<std::string> row = {"1", "2", "00000003", "4", "5", "00000006", "00000007", "8",
                                  "0", "",  "0",        "",  "0", "",         "14"};
  // A column must lie in 0 to 14, as the row does not grow here. If a column is given twice, the
  // later text stays.
  for (const auto& [column, text] : cells) row[static_cast<std::size_t>(column)] = text;
  return row;
}

// A one-record file's record (empty texts).
const Bytes kOneRecord = Skill(kNoText, kNoText, kNoText);

TEST(SkillGroupsRead, DecodesEveryField) {
  Bytes icon20 = B({40, 0, 0, 0});
  for (int i = 0; i < 20; ++i) icon20 = Cat({icon20, B({'i', 0})});
  ExpectReads(Kind(),
              {
                  {"empty texts: 48 bytes, counts 0", DatFile(kOneRecord, 1), {SkillRow({})}},
                  {"radius of all ones is -1, negative closing value",
                   DatFile(Skill(kNoText, kNoText, kNoText, 0xFFFFFFFE, 0xFFFFFFFF), 1),
                   {SkillRow({{4, "-1"}, {14, "-2"}})}},
                  {"hex columns in upper case",
                   DatFile(Cat({Dword(1), Dword(2), Dword(0xABCDEF12), Dword(4), Dword(5), Dword(0xFFFFFFFF),
                                Dword(0x80000000), Dword(0xFFFFFFFF), kNoText, kNoText, kNoText, Dword(14)}),
                           1),
                   {SkillRow({{2, "ABCDEF12"}, {5, "FFFFFFFF"}, {6, "80000000"}, {7, "-1"}})}},
                  {"an icon name of 20 characters shows 40 in column 12",
                   DatFile(Skill(kNoText, kNoText, icon20), 1),
                   {SkillRow({{12, "40"}, {13, std::string(20, 'i')}})}},
                  {"Cyrillic type text, each text in its own column",
                   DatFile(Skill(B({4, 0, 0, 0, 0x10, 0x04, 0x4F, 0x04}), U16(u"desc"), U16(u"ic")), 1),
                   {SkillRow({{8, "4"}, {9, "Ая"}, {10, "8"}, {11, "desc"}, {12, "4"}, {13, "ic"}})}},
                  {"characters cp1251 lacks are kept",
                   DatFile(Skill(U16(u"\u00E9"), U16(u"a\u4E00b"), kNoText), 1),
                   {SkillRow({{8, "2"}, {9, "é"}, {10, "6"}, {11, "a一b"}})}},
                  {"a zero unit ends a text, its byte count the field",
                   DatFile(Skill(U16(std::u16string(u"x\0y", 3)), kNoText, kNoText), 1),
                   {SkillRow({{8, "6"}, {9, "x"}})},
                   1},
                  {"two records back to back",
                   DatFile(Cat({Skill(U16(u"x"), kNoText, kNoText, 1), kOneRecord}), 2),
                   {SkillRow({{8, "2"}, {9, "x"}, {14, "1"}}), SkillRow({})}},
              });
}

TEST(SkillGroupsRead, DamagedLengthsStopAtTheEndOfTheFile) {
  // A stray byte right before the trailer still starts a record.
  EXPECT_EQ(ReadRows(Kind(), DatFile(B({0x07}), 1)).size(), 1u);

  // A type byte count far beyond the file ends the table after that record.
  const Bytes record = Cat({Dword(1), Dword(2), Dword(3), Dword(4), Dword(5), Dword(6), Dword(7), Dword(8),
                            Dword(0xFFFFFFFE), B({'t', 0})});
  const Rows rows = ReadRows(Kind(), DatFile(record, 1));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][8], "-2");
  EXPECT_EQ(rows[0][9].substr(0, 1), "t");
  EXPECT_LE(Wtf8ToUtf16(rows[0][9]).size(), 8u);
}

TEST(SkillGroupsWrite, EncodesEveryField) {
  ExpectWrites(
      Kind(),
      {
          {"empty texts: 48 bytes",
           {SkillRow({})},
           B({1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0, 6,  0, 0, 0,
              7, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 14, 0, 0, 0}),
           1},
          {"the count columns are not read",
           {SkillRow({{8, "x"}, {10, ""}, {12, "99"}})},
           Skill(kNoText, kNoText, kNoText),
           1},
          {"radius -1, lower-case hex",
           {SkillRow({{4, "-1"}, {2, "0000000a"}})},
           Cat({Dword(1), Dword(2), Dword(10), Dword(4), Dword(0xFFFFFFFF), Dword(6), Dword(7), Dword(8),
                kNoText, kNoText, kNoText, Dword(14)}),
           1},
          {"texts as UTF-16, Cyrillic included",
           {SkillRow({{9, "А"}, {11, "ab"}, {13, "я"}})},
           Skill(B({2, 0, 0, 0, 0x10, 0x04}), B({4, 0, 0, 0, 'a', 0, 'b', 0}), B({2, 0, 0, 0, 0x4F, 0x04})),
           1},
          {"one record per row",
           {SkillRow({}), SkillRow({{14, "-1"}})},
           Cat({Skill(kNoText, kNoText, kNoText), Skill(kNoText, kNoText, kNoText, 0xFFFFFFFF)}),
           2},
          {"only the blank last row", {}, {}, 0},
      });
}

TEST(SkillGroupsWrite, RefusesNumbersThatDoNotFit) {
  // Each pair spoils one cell of a row that is otherwise accepted. Hexadecimal cells need exactly
  // eight digits, so seven and nine are both refused.
  ExpectEachRefused(Kind(), SkillRow({}),
                    {
                        {0, ""},             // id empty
                        {1, "1a"},           // level not decimal
                        {2, "0000003"},      // third value of 7 digits
                        {3, "4294967296"},   // mana above 32 bits
                        {4, "-2147483649"},  // radius below -2147483648
                        {5, "0000000G"},     // sixth value not hex
                        {6, "000000007"},    // seventh value of 9 digits
                        {7, " 8"},           // eighth value with blanks
                        {14, ""},            // closing value empty
                    });
  // Decimal cells take the signed lower end and the unsigned upper end of 32 bits; the table above
  // refuses the values one step beyond each.
  EXPECT_FALSE(WriteError(Kind(), {SkillRow({{0, "-2147483648"}, {3, "4294967295"}})}))
      << "the ends of the range";
}

// The constant exists for the call in its initialiser. It must stay below kOneRecord, because
// objects in one source file are initialised in the order of their definitions.
[[maybe_unused]] const bool kHeaderCasesRegistered =
    RegisterHeaderCases({HeaderCase{"EmptyTexts", "skillgrp.dat", {}, kOneRecord, SkillRow({})}});

[[maybe_unused]] const bool kRoundTripCasesRegistered = RegisterRoundTripCases(
    {RoundTripCase{"EmptyTexts", "skillgrp.dat", {SkillRow({})}, {8, 10, 12}},
     RoundTripCase{"TextsAndExtremes",
                   "skillgrp.dat",
                   {{"-2147483648", "85", "FFFFFFFF", "2147483647", "-1", "00000000", "DEADBEEF", "0", "10",
                     "Удар", "20", std::string(10, 'd'), "30", "icon.skill", "-14"},
                    SkillRow({{9, "\xC2\x98\x01"}, {8, "4"}, {11, std::string(3000, 'x')}, {10, "6000"}})},
                   {8, 10, 12}},
     RoundTripCase{
         "Utf16TextsBeyondCp1251",
         "skillgrp.dat",
         {SkillRow(
             {{8, "2"}, {9, "Ł"}, {10, "44"}, {11, "Coup d’épée — и\xCC\x86"}, {12, "12"}, {13, "icon.ł"}})},
         {8, 10, 12}}});

}  // namespace
}  // namespace orvanel::test
