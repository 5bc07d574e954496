#include "tables/table_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace orvanel {
namespace {

using test::FillGrid;
using test::Rows;

std::vector<std::string> Titles(const FileKind& kind, const std::vector<int>& columns) {
  std::vector<std::string> titles;
  titles.reserve(columns.size());
  for (int column : columns) titles.push_back(kind.columns.at(static_cast<std::size_t>(column)).title);
  return titles;
}

TEST(TableRecordsTest, EveryKindNamesItsTextAndKeyColumns) {
  struct Case {
    const char* name;
    std::vector<std::string> texts, keys;
  };
  const Case cases[] = {
      {"systemmsg-e.dat", {"текст"}, {"№", "Группа"}},
      {"sysstring-e.dat", {"Текст"}, {"№", "Группа"}},
      {"skillname-e.dat", {"Название", "Описание"}, {"Id", "Ур-нь"}},
      {"npcname-e.dat", {"Название", "Ник"}, {"Id"}},
      {"obscene-e.dat", {"Мат"}, {"Id"}},
      {"actionname-e.dat", {"название", "описание"}, {"Id"}},
      {"itemname-e.dat", {"Название", "add_name", "Описание"}, {"Id"}},
      {"skillgrp.dat", {"опис"}, {"Id", "Ур-нь"}},
      {"mlist.htm", {"Название"}, {"Id"}},
  };
  ASSERT_EQ(std::size(cases), AllFileKinds().size()) << "a kind without a case here";
  for (const Case& c : cases) {
    const FileKind* kind = FindFileKind(c.name);
    ASSERT_NE(kind, nullptr) << c.name;
    EXPECT_EQ(Titles(*kind, kind->textColumns), c.texts) << c.name;
    EXPECT_EQ(Titles(*kind, kind->keyColumns), c.keys) << c.name;
  }
}

// Entries of a translation file are told apart by the key and the column's
// title, so no two text columns of a kind may share a title, and no text
// column may be a key column.
TEST(TableRecordsTest, TextColumnsHaveDistinctTitlesAndAreNoKeys) {
  for (const FileKind* kind : AllFileKinds()) {
    std::vector<std::string> titles = Titles(*kind, kind->textColumns);
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(std::adjacent_find(titles.begin(), titles.end()), titles.end()) << kind->fileName;
    for (int column : kind->keyColumns) EXPECT_FALSE(IsTextColumn(*kind, column)) << kind->fileName;
    for (const std::string& title : titles) EXPECT_FALSE(title.empty()) << kind->fileName;
  }
}

struct RecordCase {
  const char* kind;
  Rows rows;
  std::vector<std::string> keys;
  std::vector<std::pair<int, int>> spans;  // first and last row of each record
};

TEST(TableRecordsTest, RecordsTakeTheirKeysAndRows) {
  const RecordCase cases[] = {
      {"itemname-e.dat",
       {{"1", "a"}, {"2", "b"}, {"1", "c"}, {"1", "d"}},
       {"1", "2", "1#2", "1#3"},
       {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {"skillname-e.dat",
       {{"7", "1"}, {"7", "2"}, {"7", "1"}},
       {"7/1", "7/2", "7/1#2"},
       {{0, 0}, {1, 1}, {2, 2}}},
      {"systemmsg-e.dat", {{"5", "000000"}, {"5", "000001"}}, {"5/000000", "5/000001"}, {{0, 0}, {1, 1}}},
      // A group of three rows, then one of none, then one whose count runs
      // past the end of the table, which ends with the table.
      {"actionname-e.dat",
       {{"0000000A", "1", "", "", "3", "1"},
        {"", "", "", "", "", "2"},
        {"", "", "", "", "", "3", "name"},
        {"0000000B", "2", "", "", "0"},
        {"0000000C", "3", "", "", "5", "1"},
        {"", "", "", "", "", "2"}},
       {"0000000A", "0000000B", "0000000C"},
       {{0, 2}, {3, 3}, {4, 5}}},
      // A count that is no number makes a record of one row.
      {"actionname-e.dat", {{"0000000A", "1", "", "", "x"}, {"", ""}}, {"0000000A", ""}, {{0, 0}, {1, 1}}},
  };
  for (const RecordCase& c : cases) {
    const FileKind& kind = *FindFileKind(c.kind);
    Grid grid;
    FillGrid(grid, kind, c.rows);
    const std::vector<TableRecord> records = TableRecords(kind, grid);
    std::vector<std::string> keys;
    std::vector<std::pair<int, int>> spans;
    for (const TableRecord& record : records) {
      keys.push_back(record.key);
      spans.emplace_back(record.firstRow, record.lastRow);
    }
    EXPECT_EQ(keys, c.keys) << c.kind;
    EXPECT_EQ(spans, c.spans) << c.kind;
    const auto byKey = RecordsByKey(records);
    for (const TableRecord& record : records) EXPECT_EQ(byKey.at(record.key), &record) << c.kind;
  }
}

TEST(TableRecordsTest, AnEmptyTableHasNoRecords) {
  Grid grid;
  FillGrid(grid, *FindFileKind("itemname-e.dat"), {});
  EXPECT_TRUE(TableRecords(*FindFileKind("itemname-e.dat"), grid).empty());
}

}  // namespace
}  // namespace orvanel
