#include "tables/obscene_words.h"

#include <gtest/gtest.h>

#include "round_trip.h"
#include "test_support.h"

namespace orvanel::test {
namespace {

const FileKind& Kind() { return ObsceneWordsKind(); }

enum { kId, kWord };

TEST(ObsceneWordsRead, DecodesWordsAndTwoByteEmptyWords) {
  struct Case {
    const char* what;
    Bytes records;
    Rows rows;
  };
  const Case cases[] = {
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
  };
  for (const Case& c : cases) EXPECT_EQ(ReadRows(Kind(), DatFile(c.records, 1)), c.rows) << c.what;
}

TEST(ObsceneWordsRead, FindsTheFirstRecordWhateverTheHeader) {
  const Bytes record = Cat({B({0x07, 0, 0, 0, 0x03}), T("ab"), B({0})});
  Bytes otherVersion = DatFile(record, 1);
  otherVersion[22] = '0';
  struct Case {
    const char* what;
    Bytes file;
    std::size_t rows;
  };
  const Case cases[] = {
      {"other version digits", otherVersion, 1},
      {"no header: count at offset 0", Cat({Dword(1), record, SafePackage()}), 1},
      {"empty file", {}, 0},
      {"header, count 0 and trailer", DatFile({}, 0), 0},
      // AtOrBeforeEndBound: a record may start on the last byte before the trailer.
      {"one stray byte before the trailer", DatFile(Cat({record, B({5})}), 1), 2},
  };
  for (const Case& c : cases) {
    const Rows rows = ReadRows(Kind(), c.file);
    ASSERT_EQ(rows.size(), c.rows) << c.what;
    if (!rows.empty()) {
      EXPECT_EQ(rows[0], (std::vector<std::string>{"7", "ab"})) << c.what;
    }
  }
}

TEST(ObsceneWordsWrite, WritesWordsAndTwoZeroBytesForAnEmptyWord) {
  const Rows rows = {{"7", "ab"}, {"-1", ""}, {"4294967295", std::string(254, 'w')}};
  const Bytes records = Cat({B({0x07, 0, 0, 0, 0x03}), T("ab"), B({0}), B({0xFF, 0xFF, 0xFF, 0xFF, 0, 0}),
                             B({0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), T(std::string(254, 'w')), B({0})});
  EXPECT_EQ(WriteRows(Kind(), rows), DatFile(records, 3));
  EXPECT_EQ(WriteRows(Kind(), {}), DatFile({}, 0));
}

TEST(ObsceneWordsWrite, RefusesACellThatDoesNotFitItsField) {
  const std::vector<std::string> good = {"1", "w"};
  struct Case {
    int column;
    std::string text;
  };
  const Case cases[] = {
      {kId, ""}, {kId, "abc"}, {kId, "4294967296"}, {kId, "-2147483649"}, {kWord, std::string(255, 'w')},
  };
  for (const Case& c : cases) {
    std::vector<std::string> bad = good;
    bad[static_cast<std::size_t>(c.column)] = c.text;
    const auto error = WriteError(Kind(), {good, bad});
    ASSERT_TRUE(error) << "column " << c.column << " \"" << c.text << "\"";
    EXPECT_EQ(error->row, 1) << c.text;
    EXPECT_EQ(error->column, c.column) << c.text;
  }
}

INSTANTIATE_TEST_SUITE_P(ObsceneWords, RoundTrip,
                         ::testing::Values(RoundTripCase{
                             "words_and_empty_words",
                             "obscene-e.dat",
                             {{"7", "ab"},
                              {"-1", ""},
                              {"0", ""},
                              {"2147483647", std::string(254, 'w')},
                              {"-2147483648", "\x01\x0A" + std::string(100, 'z')}},
                             {}}),
                         RoundTripName);

}  // namespace
}  // namespace orvanel::test
