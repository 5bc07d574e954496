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

TEST(CsvTest, ParsesQuotesLineEndsAndBom) {
  const std::vector<CsvRow> rows =
      ParseCsv(std::string(kUtf8Bom) + "a,\"b,\"\"c\"\"\"\r\n\"x\ny\",\n,\nlast");
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], (CsvRow{"a", "b,\"c\""}));
  EXPECT_EQ(rows[1], (CsvRow{"x\ny", ""}));
  EXPECT_EQ(rows[2], (CsvRow{"", ""}));
  EXPECT_EQ(rows[3], (CsvRow{"last"}));
}

}  // namespace
}  // namespace orvanel
