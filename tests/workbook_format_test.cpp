/*
 * Checks that a workbook format is found by a file name's last extension in any letter case, and
 * that the order of WorkbookFormats sets the fallback format and the lists shown to the user.
 */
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
  for (const WorkbookFormat& format : WorkbookFormats()) filters += std::string(format.filter) + " ";
  EXPECT_EQ(filters, "*.xls *.xlsx *.ods *.csv ");
  EXPECT_EQ(FormatExtensionsText("или"), ".xls, .xlsx, .ods или .csv");
}

}  // namespace
}  // namespace orvanel
