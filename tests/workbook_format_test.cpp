#include <gtest/gtest.h>

#include "exchange/workbook.h"

namespace orvanel {
namespace {

TEST(WorkbookFormatTest, TheExtensionNamesTheFormatInAnyLetterCase) {
  struct Case {
    const char* path;
    std::optional<WorkbookFormat> format;
  };
  const Case cases[] = {
      {"npc.xls", WorkbookFormat::Xls},  {"NPC.XLS", WorkbookFormat::Xls}, {"a/b.Xlsx", WorkbookFormat::Xlsx},
      {"list.CSV", WorkbookFormat::Csv}, {"npcname-e.dat", std::nullopt},  {"xls", std::nullopt},
      {"table.xlsx.bak", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatOfName(c.path), c.format) << c.path;
}

}  // namespace
}  // namespace orvanel
