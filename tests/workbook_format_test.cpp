#include <gtest/gtest.h>

#include <string>

#include "exchange/formats/workbook.h"

namespace orvanel {
namespace {

TEST(WorkbookFormatTest, TheExtensionNamesTheFormatInAnyLetterCase) {
  struct Case {
    const char* path;
    std::string extension;  // of the format found; empty for none
  };
  // "xls" has no dot and so no extension, and "table.xlsx.bak" is judged by its last extension,
  // .bak.
  const Case cases[] = {
      {"npc.xls", ".xls"},  {"NPC.XLS", ".xls"},   {"a/b.Xlsx", ".xlsx"}, {"list.CSV", ".csv"},
      {"book.ODS", ".ods"}, {"npcname-e.dat", ""}, {"xls", ""},           {"table.xlsx.bak", ""},
  };
  for (const Case& c : cases) {
    const WorkbookFormat* format = FormatOfName(c.path);
    EXPECT_EQ(format ? std::string(format->extension) : std::string(), c.extension) << c.path;
  }
}

TEST(WorkbookFormatTest, ANameOfNoFormatIsTheFirstFormatsAndTheDialogsOfferEveryFormatInOrder) {
  EXPECT_STREQ(FormatOfNameOrFirst("mlist.htm").extension, ".xls");
  EXPECT_STREQ(FormatOfNameOrFirst("mlist.CSV").extension, ".csv");
  std::string filters;
  for (const WorkbookFormat& format : WorkbookFormats())
    filters += std::string(format.description ? format.description : format.filter) + " ";
  EXPECT_EQ(filters, "*.xls *.xlsx *.ods *.csv CSV для Excel (;) ");
  EXPECT_EQ(FormatExtensionsText("или"), ".xls, .xlsx, .ods или .csv");
}

// The two CSV formats share the extension: the name gives the comma's, the
// separator picks either, and formats of no separator have none to pick.
TEST(WorkbookFormatTest, TheCsvSeparatorPicksOneOfTheFormatsThatShareTheExtension) {
  const WorkbookFormat& comma = *FormatOfName("a.csv");
  EXPECT_EQ(comma.separator, ',');
  EXPECT_TRUE(NamedByExtension(comma));
  const WorkbookFormat* semicolon = FormatWithSeparator(comma, ';');
  ASSERT_NE(semicolon, nullptr);
  EXPECT_STREQ(semicolon->extension, ".csv");
  EXPECT_FALSE(NamedByExtension(*semicolon));
  EXPECT_EQ(FormatWithSeparator(*semicolon, ','), &comma);
  EXPECT_EQ(FormatWithSeparator(comma, '\t'), nullptr);
  EXPECT_EQ(FormatWithSeparator(*FormatOfName("a.xlsx"), ';'), nullptr);
}

}  // namespace
}  // namespace orvanel
