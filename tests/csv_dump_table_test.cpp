// The dump that streams through a table file: the same lines as the Grid's
// dump for tables far longer than the rows it keeps, records of many rows
// across the rows it writes out included; a reader that went back to a row
// already written is refused, never dumped wrong.
#include "exchange/csv_dump_table.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "csv_dump_fixture.h"
#include "exchange/grid_export.h"
#include "tables/action_names.h"
#include "tables/item_names.h"
#include "tables/monster_list.h"
#include "test_support.h"

namespace orvanel::test {
namespace {

// Item names with texts that call for quotes now and then.
Bytes ManyItemNames() {
  Rows rows;
  for (int r = 0; r < 20000; ++r)
    rows.push_back({std::to_string(r), r % 5 ? "item" : "item, \"" + std::to_string(r) + "\"", "",
                    std::string(static_cast<std::size_t>(r % 300), static_cast<char>(0xC0 + r % 64)),
                    "0000000A"});
  return WriteRows(ItemNamesKind(), rows);
}

// Action names whose records take one to seven rows.
Bytes ManyActionNames() {
  using namespace action_column;
  Rows rows;
  for (int r = 0; r < 4000; ++r) {
    const int count = r % 7 + 1;
    for (int i = 0; i < count; ++i) {
      std::vector<std::string> cells(kColumnCount);
      if (i == 0) {
        cells[kId] = FormatHexDword(static_cast<std::uint32_t>(r));
        cells[kNumber] = std::to_string(r);
        cells[kThird] = "00000000";
        cells[kGroup] = "00000001";
        cells[kCount] = std::to_string(count);
      }
      cells[kValue] = FormatHexDword(static_cast<std::uint32_t>(i));
      if (i == count - 1) {
        cells[kName] = "name " + std::to_string(r);
        cells[kDescription] = std::string(static_cast<std::size_t>(r % 50), 'd');
        cells[kCommand] = "cmd" + std::to_string(r);
      }
      rows.push_back(cells);
    }
  }
  return WriteRows(ActionNamesKind(), rows);
}

// A monster page of many rows, a row without a word among every few.
Bytes ManyMonsters() {
  std::string page = "<html><body><table>\n";
  for (int i = 0; i < 12000; ++i)
    page += "<tr><td><a href=\"monsters.php?id=" + std::to_string(i) + "&amp;lang=en\">M" +
            std::to_string(i) + "</a></td><td align=center>" + std::to_string(i % 99) + "</td><td>" +
            (i % 9 == 4 ? "Neutral" : "Passive") + "</td></tr>\n";
  return T(page + "</table></body></html>\n");
}

TEST(CsvDumpTableTest, ALongTableStreamsToTheLinesOfTheGridsDump) {
  const struct {
    const char* what;
    const FileKind& kind;
    Bytes file;
  } cases[] = {
      {"item names", ItemNamesKind(), ManyItemNames()},
      {"action names, records of several rows", ActionNamesKind(), ManyActionNames()},
      {"a monster page", MonsterListKind(), ManyMonsters()},
  };
  for (const auto& c : cases) {
    Grid grid;
    PrepareGrid(grid, c.kind);
    NoProgress progress;
    c.kind.read(LoadBuffer(c.file), grid, progress);
    ASSERT_GT(grid.RowCount(), 10000) << c.what;
    EXPECT_TRUE(StreamedDump(c.kind, c.file) == DumpCsv(grid, c.kind)) << c.what;
  }
}

TEST(CsvDumpTableTest, ARowAlreadyWrittenOutIsRefused) {
  std::ostringstream out;
  CsvDumpTable table(ItemNamesKind(), out);
  for (int r = 0; r < 10000; ++r) {
    table.SetCellText(0, r, std::to_string(r));
    table.InsertRow("", r + 1);
  }
  ASSERT_FALSE(out.str().empty()) << "the first rows are written out by now";
  EXPECT_THROW(table.SetCellText(1, 0, "late"), std::logic_error);
  EXPECT_THROW(table.CellRef(1, 0), std::logic_error);
  EXPECT_THROW(table.InsertRow("", 0), std::logic_error);
  // Rows still kept take changes and insertions, as a Grid's do.
  table.SetCellText(1, 9990, "kept");
  table.InsertRow("inserted", 9995);
  table.Finish();
  const std::string csv = out.str();
  EXPECT_NE(csv.find("\n9990,kept,,,\n"), std::string::npos);
  EXPECT_NE(csv.find("\n9994,,,,\ninserted,,,,\n9995,,,,\n"), std::string::npos);
  EXPECT_EQ(csv.substr(csv.size() - 10), "\n9999,,,,\n") << "the blank last row is not dumped";
}

}  // namespace
}  // namespace orvanel::test
