/*
 * Pins the conversions between a cell's text and its number or bytes, in both directions. Parsing
 * takes the whole text or gives nullopt, so a value out of range is refused and not clipped.
 * Formatting shows a dword as signed decimal, or as upper-case hex padded to its full width.
 */
#include "tables/cell_forms.h"

#include <gtest/gtest.h>

namespace orvanel {
namespace {

TEST(CellFormsTest, DecimalCellsMustFitTheirField) {
  struct Case {
    const char* text;
    std::optional<std::uint32_t> dword;
    std::optional<std::uint8_t> byte;
  };
  // A dword takes -2147483648 to 4294967295 and a negative wraps to two's complement, so -1 and
  // 4294967295 are one value; a byte takes no negatives. Leading zeros are free: a text fails by
  // its value, not its length.
  const Case cases[] = {
      {"0", 0u, 0},
      {"255", 255u, 255},
      {"256", 256u, std::nullopt},
      {"-1", 0xFFFFFFFFu, std::nullopt},
      {"-2147483648", 0x80000000u, std::nullopt},
      {"-2147483649", std::nullopt, std::nullopt},
      {"4294967295", 0xFFFFFFFFu, std::nullopt},
      {"4294967296", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"-", std::nullopt, std::nullopt},
      {" 1", std::nullopt, std::nullopt},
      {"1 ", std::nullopt, std::nullopt},
      {"+1", std::nullopt, std::nullopt},
      {"0x10", std::nullopt, std::nullopt},
      {"99999999999999999999", std::nullopt, std::nullopt},
      {"0000000000007", 7u, 7},
      {"-00000000000000000001", 0xFFFFFFFFu, std::nullopt},
      {"000000000000000000000", 0u, 0},
      {"0004294967296", std::nullopt, std::nullopt},
      {"00000000000000000000256", 256u, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseDecimalDword(c.text), c.dword) << "'" << c.text << "'";
    EXPECT_EQ(ParseDecimalByte(c.text), c.byte) << "'" << c.text << "'";
  }
}

TEST(CellFormsTest, HexCellsNeedExactlyTheirDigitsInEitherCase) {
  EXPECT_EQ(ParseHexDword("FF80ff00"), 0xFF80FF00u);
  EXPECT_EQ(ParseHexDword("FF80FF0"), std::nullopt);
  EXPECT_EQ(ParseHexDword("FF80FF000"), std::nullopt);
  EXPECT_EQ(ParseHexDword("FF80FF0G"), std::nullopt);
  EXPECT_EQ(ParseHexBytes("010aFF", 3), (Bytes{0x01, 0x0A, 0xFF}));
  EXPECT_EQ(ParseHexBytes("010aF", 3), std::nullopt);
  // Six characters, as three bytes need, so it is the space that is refused and not the length.
  EXPECT_EQ(ParseHexBytes("01 aFF", 3), std::nullopt);
}

TEST(CellFormsTest, FormatsNumbersAsCellsShowThem) {
  // Two texts parse to this value; the signed one is shown.
  EXPECT_EQ(FormatDecimalDword(0xFFFFFFFF), "-1");
  EXPECT_EQ(FormatDecimalDword(0x80000000), "-2147483648");
  EXPECT_EQ(FormatHexDword(0x0000000A), "0000000A");
  const std::uint8_t bytes[] = {0x01, 0xAB, 0x00};
  EXPECT_EQ(FormatHexBytes(bytes, 3), "01AB00");
}

}  // namespace
}  // namespace orvanel
