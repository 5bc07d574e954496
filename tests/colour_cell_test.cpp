/*
 * Checks how cell texts of eight hex digits, alpha first, turn into colours and back.
 */
#include "tables/colour_cell.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace orvanel {
namespace {

TEST(ColourCellTest, ReadsTheColourAndWritesItWithFullAlpha) {
  struct Case {
    const char* cell;
    std::optional<std::uint32_t> bgr;
  };
  // The text runs alpha, red, green, blue while the number keeps red in its low byte; the digits
  // missing after FF12 count as zero.
  const Case cases[] = {
      {"FF1A2B3C", 0x3C2B1Au}, {"801a2b3c", 0x3C2B1Au},    {"FF12", 0x12u},
      {"", std::nullopt},      {"FFXYZ000", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ColourOfCell(c.cell), c.bgr) << c.cell;
  EXPECT_EQ(ColourCellText(0x3C2B1A), "FF1A2B3C");
  EXPECT_EQ(ColourCellText(0x0000FF), "FFFF0000");
  EXPECT_EQ(ColourCellText(0xFF0000), "FF0000FF");
}

// Unlike ColourOfCell, SwatchRgb refuses a short text and keeps red in the high byte.
TEST(SwatchTest, OnlyEightHexDigitsGiveAColour) {
  EXPECT_EQ(SwatchRgb("FF80FF00"), 0x80FF00u);
  EXPECT_EQ(SwatchRgb("00aabbcc"), 0xAABBCCu) << "alpha ignored, either case";
  for (const char* text : {"", "FF12", "FF80FF000", "FF80FG00", " F80FF00"})
    EXPECT_FALSE(SwatchRgb(text)) << text;
}

}  // namespace
}  // namespace orvanel
