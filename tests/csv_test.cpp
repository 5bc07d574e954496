#include "exchange/formats/csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvanel {
namespace {

TEST(CsvTest, QuotesOnlyWhatNeedsIt) {
  EXPECT_EQ(CsvLine({"plain", "a,b", "say \"hi\"", "two\nlines", "cr\r", ""}),
            "plain,\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\"cr\r\",\n");
}

// With ';' a field holding any separator the reader may guess is quoted, so
// that the guess finds ';' alone; with ',' the form the tools expect stays.
TEST(CsvTest, ASemicolonFieldIsQuotedWhenItHoldsAnySeparator) {
  const struct {
    const char* text;
    bool comma, semicolon;
  } cases[] = {
      {"plain", false, false},    {"a,b", true, true},        {"a;b", false, true}, {"a\tb", false, true},
      {"say \"hi\"", true, true}, {"two\nlines", true, true}, {"cr\r", true, true}, {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CsvNeedsQuotes(c.text, ','), c.comma) << c.text;
    EXPECT_EQ(CsvNeedsQuotes(c.text, ';'), c.semicolon) << c.text;
  }
}

// Texts longer than the eight bytes looked at together, with a byte that
// calls for quotes at each place among bytes of every value around it.
TEST(CsvTest, AByteThatCallsForQuotesIsSeenAtAnyPlaceOfALongText) {
  std::string filler;
  for (int i = 0; i < 24; ++i) filler += static_cast<char>(i % 2 ? 0x80 + i * 5 : 'a' + i);
  for (std::size_t at = 0; at < filler.size(); ++at) {
    for (const char special : {',', '"', '\r', '\n'}) {
      std::string text = filler;
      text[at] = special;
      EXPECT_TRUE(CsvNeedsQuotes(text, ',')) << "byte " << int(special) << " at " << at;
    }
    EXPECT_FALSE(CsvNeedsQuotes(filler.substr(0, at), ',')) << at;
  }
  // Bytes next to those that call for quotes: 0x2B, 0x2D, 0x21, 0x23, 0x0C, 0x0E, 0x09, 0x0B and
  // the same with the high bit.
  const std::string near = "+-!#\x0C\x0E\t\x0B\xAB\xAD\xA1\xA3\x8C\x8E\x89\x8B\xAC\xA2\x8D\x8A";
  EXPECT_FALSE(CsvNeedsQuotes(near, ','));
}

TEST(CsvTest, ParsesQuotesLineEndsAndBom) {
  const std::vector<CsvRow> rows =
      ParseCsv(std::string(kUtf8Bom) + "a,\"b,\"\"c\"\"\"\r\n\"x\ny\",\n,\nlast");
  // The lone comma makes two empty fields, and the last row counts without a line end.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], (CsvRow{"a", "b,\"c\""}));
  EXPECT_EQ(rows[1], (CsvRow{"x\ny", ""}));
  EXPECT_EQ(rows[2], (CsvRow{"", ""}));
  EXPECT_EQ(rows[3], (CsvRow{"last"}));
}

}  // namespace
}  // namespace orvanel
