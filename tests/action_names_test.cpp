#include "tables/action_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "header_variants.h"
#include "round_trip.h"
#include "tables/unicode.h"
#include "utf16_fixture.h"

namespace orvanel::test {
namespace {

const FileKind& Kind() { return ActionNamesKind(); }

// Name, icon name and description empty (one zero byte each), no command.
const Bytes kNoTexts = B({0, 0, 0, 0, 0, 0, 0});

// One record: the four numbers, the count and list, then the text fields.
Bytes Action(std::uint32_t id, std::uint32_t number, std::uint32_t third, std::uint32_t group,
             const std::vector<std::uint32_t>& list, const Bytes& texts = kNoTexts) {
  // The count takes one byte, so a list given here must stay within 255 values. With an empty list
  // and kNoTexts a record is 16 + 1 + 7 = 24 bytes long.
  Bytes bytes = Cat({Dword(id), Dword(number), Dword(third), Dword(group), B({int(list.size())})});
  for (std::uint32_t value : list) bytes = Cat({bytes, Dword(value)});
  return Cat({bytes, texts});
}

// The first row of a record: columns 0 to 5 and optionally the texts.
std::vector<std::string> First(const std::string& id, const std::string& number, const std::string& third,
                               const std::string& group, const std::string& count, const std::string& value) {
  return Row(Kind(), {{0, id}, {1, number}, {2, third}, {3, group}, {4, count}, {5, value}});
}

// Works on a copy, so one base row can serve many cases. Cells are set by index, so the row must
// already be wide enough for the highest column named.
std::vector<std::string> With(std::vector<std::string> row,
                              std::initializer_list<std::pair<int, std::string>> cells) {
  for (const auto& [column, text] : cells) row[static_cast<std::size_t>(column)] = text;
  return row;
}

std::vector<std::string> ListRow(const std::string& value) { return Row(Kind(), {{5, value}}); }

// The texts "abc", "ic", "de" and the command "/sit".
const Bytes kSomeTexts = Cat({B({4}), T("abc"), B({0}), B({3}), T("ic"), B({0}), B({3}), T("de"), B({0}),
                              B({0x08, 0, 0, 0, 0x2F, 0, 0x73, 0, 0x69, 0, 0x74, 0})});
// Column 9 shows the command's length in bytes, as eight hex digits: "/sit" is four UTF-16 units,
// hence 8.
const std::initializer_list<std::pair<int, std::string>> kSomeTextCells = {
    {6, "abc"}, {7, "ic"}, {8, "de"}, {9, "00000008"}, {10, "/sit"}};

// A one-record file's record (count 0, empty texts) and its row.
const Bytes kOneRecord = Action(0x10, 7, 0xA, 0xB, {});
std::vector<std::string> OneRow() {
  return With(First("00000010", "7", "0000000A", "0000000B", "0", ""), {{9, "00000000"}});
}

TEST(ActionNamesRead, DecodesRecordGroups) {
  const std::string n63(63, 'n'), d63(63, 'd'), d703(703, 'e');
  ExpectReads(
      Kind(),
      {
          {"count 0 and empty texts: one row, column 5 empty", DatFile(kOneRecord, 1), {OneRow()}},
          {"count 3: one row per value, texts on the third",
           DatFile(Action(1, 2, 3, 4, {1, 2, 3}, kSomeTexts), 1),
           {First("00000001", "2", "00000003", "00000004", "3", "00000001"), ListRow("00000002"),
            With(ListRow("00000003"), kSomeTextCells)}},
          {"count 1: value and texts on one row",
           DatFile(Action(1, 2, 3, 4, {0xABCDEF01}, kSomeTexts), 1),
           {With(First("00000001", "2", "00000003", "00000004", "1", "ABCDEF01"), kSomeTextCells)}},
          {"the record after a group of two starts on the third row",
           DatFile(Cat({Action(1, 1, 0, 0, {5, 6}), Action(2, 2, 0, 0, {})}), 2),
           {First("00000001", "1", "00000000", "00000000", "2", "00000005"),
            With(ListRow("00000006"), {{9, "00000000"}}),
            With(First("00000002", "2", "00000000", "00000000", "0", ""), {{9, "00000000"}})}},
          {"signed number, high hex values",
           DatFile(Action(0xDEADBEEF, 0xFFFFFFFF, 0x80000000, 0xFFFFFFFF, {}), 1),
           {With(First("DEADBEEF", "-1", "80000000", "FFFFFFFF", "0", ""), {{9, "00000000"}})}},
          {"bytes 1 to 10 stay in the texts",
           DatFile(
               Action(1, 0, 0, 0, {}, Cat({B({4, 'a', 9, 'b', 0, 3, 1, 'x', 0, 3, 10, 'y', 0}), Dword(0)})),
               1),
           {With(First("00000001", "0", "00000000", "00000000", "0", ""),
                 {{6, "a\tb"}, {7, "\x01x"}, {8, "\ny"}, {9, "00000000"}})}},
          {"a 63-character name keeps its one-byte prefix 0x40",
           DatFile(Action(1, 0, 0, 0, {}, Cat({B({0x40}), T(n63), B({0, 0, 0}), Dword(0)})), 1),
           {With(First("00000001", "0", "00000000", "00000000", "0", ""), {{6, n63}, {9, "00000000"}})}},
          {"descriptions behind two-byte prefixes come back whole",
           DatFile(Cat({Action(1, 0, 0, 0, {}, Cat({B({0, 0, 0x40, 0x01}), T(d63), B({0}), Dword(0)})),
                        Action(2, 0, 0, 0, {}, Cat({B({0, 0, 0x40, 0x0B}), T(d703), B({0}), Dword(0)}))}),
                   2),
           {With(First("00000001", "0", "00000000", "00000000", "0", ""), {{8, d63}, {9, "00000000"}}),
            With(First("00000002", "0", "00000000", "00000000", "0", ""), {{8, d703}, {9, "00000000"}})}},
          {"Cyrillic command; a character cp1251 lacks is kept",
           DatFile(Action(1, 0, 0, 0, {}, Cat({B({0, 0, 0}), U16(u"\u0410\u00E4\u0430")})), 1),
           {With(First("00000001", "0", "00000000", "00000000", "0", ""), {{9, "00000006"}, {10, "Аäа"}})}},
      });
}

TEST(ActionNamesRead, DamagedLengthsStopAtTheEndOfTheFile) {
  // A stray byte right before the trailer still starts a record, which then
  // runs into the trailer and past the end of the file.
  EXPECT_EQ(ReadRows(Kind(), DatFile(B({0x07}), 1)).size(), 1u);

  // A command byte count far beyond the file: only the loaded bytes are read.
  const Bytes texts = Cat({B({0, 0, 0}), Dword(0xFFFFFFF0), B({'a', 0})});
  const Rows rows = ReadRows(Kind(), DatFile(Action(1, 0, 0, 0, {}, texts), 1));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][9], "FFFFFFF0");
  EXPECT_EQ(rows[0][10].substr(0, 1), "a");
  EXPECT_LE(Wtf8ToUtf16(rows[0][10]).size(), 8u) << "no more characters than the rest of the file holds";
}

TEST(ActionNamesWrite, EncodesOneRecordPerGroup) {
  const std::string n63(63, 'n'), d63(63, 'd');
  const auto empty = First("00000001", "2", "00000003", "00000004", "0", "");
  const Bytes emptyBytes = Cat({Dword(1), Dword(2), Dword(3), Dword(4), B({0, 0, 0, 0, 0, 0, 0, 0})});
  ExpectWrites(
      Kind(),
      {
          {"count 0 and empty texts: 24 bytes", {empty}, emptyBytes, 1},
          {"column 9 is shown only", {With(empty, {{9, "not a number"}})}, emptyBytes, 1},
          {"count 3: the list from the three rows, the texts from the last",
           {First("00000001", "2", "00000003", "00000004", "3", "00000001"), ListRow("00000002"),
            With(ListRow("00000003"), kSomeTextCells)},
           Action(1, 2, 3, 4, {1, 2, 3}, kSomeTexts),
           1},
          {"the count is the number of records, not of rows",
           {First("00000001", "2", "00000003", "00000004", "2", "0000000A"), ListRow("0000000B"), empty,
            empty},
           Cat({Action(1, 2, 3, 4, {10, 11}), emptyBytes, emptyBytes}),
           3},
          {"negative number, lower-case hex",
           {First("deadbeef", "-1", "0000000a", "FfFfFfFf", "1", "abcdef01")},
           Action(0xDEADBEEF, 0xFFFFFFFF, 10, 0xFFFFFFFF, {0xABCDEF01}),
           1},
          {"63 characters: LenString 0x40, CompactLength 40 01",
           {With(empty, {{6, n63}, {8, d63}})},
           Cat({Dword(1), Dword(2), Dword(3), Dword(4), B({0, 0x40}), T(n63), B({0, 0, 0x40, 0x01}), T(d63),
                B({0}), Dword(0)}),
           1},
          {"Cyrillic command as UTF-16",
           {With(empty, {{10, "Аа"}})},
           Cat({Dword(1), Dword(2), Dword(3), Dword(4), B({0, 0, 0, 0, 4, 0, 0, 0, 0x10, 0x04, 0x30, 0x04})}),
           1},
          {"only the blank last row", {}, {}, 0},
      });
}

// The two numbers after the rows are the row and column, counted from 0, that the refusal must
// point at. A group short of rows is blamed on its count in column 4, a record swallowed as a list
// row on its own id in column 0.
TEST(ActionNamesWrite, RefusesGroupsAndCellsThatDoNotFit) {
  const auto head = [](const std::string& count, const std::string& value) {
    return First("00000001", "2", "00000003", "00000004", count, value);
  };
  // Valid as it stands, so a case that changes one cell of it can be refused for that cell alone.
  const auto good = head("0", "");
  ExpectRefusals(
      Kind(),
      {
          {"count above 255", {head("256", "")}, 0, 4},
          {"count not a number", {head("x", "")}, 0, 4},
          {"count empty", {head("", "")}, 0, 4},
          {"fewer rows left than the count", {head("3", "00000001"), ListRow("00000002")}, 0, 4},
          {"the next record taken as a list row", {head("2", "00000001"), good}, 1, 0},
          {"texts on the first row of a group of two",
           {With(head("2", "00000001"), {{6, "x"}}), ListRow("00000002")},
           0,
           6},
          {"a command on a middle row",
           {head("3", "00000001"), With(ListRow("00000002"), {{10, "x"}}), ListRow("00000003")},
           1,
           10},
          {"a count on a list row", {head("2", "00000001"), With(ListRow("00000002"), {{4, "1"}})}, 1, 4},
          {"a value with count 0", {head("0", "00000001")}, 0, 5},
          {"a list value of 7 digits", {head("2", "00000001"), ListRow("0000002")}, 1, 5},
          {"a list value with a non-hex digit", {head("1", "0000000G")}, 0, 5},
          {"an empty list value", {head("1", "")}, 0, 5},
          {"id of 9 digits", {With(good, {{0, "000000001"}})}, 0, 0},
          {"number beyond 32 bits", {With(good, {{1, "4294967296"}})}, 0, 1},
          {"number with a plus sign", {With(good, {{1, "+1"}})}, 0, 1},
          {"third value empty", {With(good, {{2, ""}})}, 0, 2},
          {"group not hex", {With(good, {{3, "0000000x"}})}, 0, 3},
          {"name of 255 characters", {With(good, {{6, std::string(255, 'a')}})}, 0, 6},
          {"icon name of 255 characters", {With(good, {{7, std::string(255, 'a')}})}, 0, 7},
          {"description beyond the CompactLength", {With(good, {{8, std::string(16383, 'a')}})}, 0, 8},
          {"a fault in the second record names its row",
           {head("2", "00000001"), ListRow("00000002"), With(good, {{0, "1"}})},
           2,
           0},
      });
  // With the closing zero, 254 characters make 255, the most one byte holds, and 16382 make 16383,
  // the most 14 bits hold. One character more of either is refused above.
  EXPECT_FALSE(WriteError(Kind(), {With(good, {{6, std::string(254, 'a')}, {8, std::string(16382, 'a')}})}))
      << "the longest texts the prefixes hold";
  // Texts are refused on the first row of a group of two, yet column 9 passes even there.
  EXPECT_FALSE(
      WriteError(Kind(), {With(head("2", "00000001"), {{9, "x"}}), With(ListRow("00000002"), {{9, "y"}})}))
      << "column 9 is never checked";
}

// The constant exists to make this call while globals are initialized, before the tests run.
// Globals of one source file are initialized from top to bottom, so kNoTexts must stay above
// kOneRecord, and kOneRecord above this line.
[[maybe_unused]] const bool kHeaderCasesRegistered =
    RegisterHeaderCases({HeaderCase{"EmptyRecord", "actionname-e.dat", {}, kOneRecord, OneRow()}});

[[maybe_unused]] const bool kRoundTripCasesRegistered = RegisterRoundTripCases(
    {RoundTripCase{"EmptyRecord",
                   "actionname-e.dat",
                   {With(First("00000000", "0", "00000000", "00000000", "0", ""), {{9, "00000000"}})},
                   {9}},
     RoundTripCase{"GroupsAndTexts",
                   "actionname-e.dat",
                   {First("0000A001", "-5", "FFFFFFFF", "00000010", "3", "00000001"), ListRow("00000002"),
                    With(ListRow("00000003"), {{6, "\xC8\xEC\xFF"},
                                               {7, "icon.main"},
                                               {8, std::string(703, 'd')},
                                               {9, "0000000C"},
                                               {10, "/сесть"}}),
                    With(First("0000A002", "6", "00000000", "00000011", "1", "00000004"),
                         {{6, std::string(254, 'n')}, {9, "00000000"}})},
                   {9}},
     // A command beyond code page 1251, decomposed and with a lone surrogate.
     RoundTripCase{"Utf16CommandBeyondCp1251",
                   "actionname-e.dat",
                   {With(First("0000A003", "7", "00000000", "00000012", "0", ""),
                         {{9, "00000000"}, {10, "/é и\xCC\x86 \xED\xB0\x80"}})},
                   {9}}});

}  // namespace
}  // namespace orvanel::test
