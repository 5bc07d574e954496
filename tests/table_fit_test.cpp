// Whether a reading fits the file it read: the header text, the promised
// count and the end at the trailer, for every kind's own files and for
// files that are not what their kind says.
#include <gtest/gtest.h>

#include "editor_fakes.h"
#include "round_trip.h"
#include "shell/kind_ranking.h"
#include "shell/table_messages.h"
#include "tables/item_names.h"
#include "tables/npc_names.h"

namespace orvanel::test {
namespace {

ReadStats StatsOf(const FileKind& kind, const Bytes& file) {
  ReadStats stats;
  ReadRows(kind, file, &stats);
  return stats;
}

// Files made of one written table that no longer fit it, and the words
// their notice must hold.
struct Misfit {
  const char* what;
  Bytes file;
  const char* says;
};
std::vector<Misfit> MisfitsOf(const Bytes& table) {
  std::vector<Misfit> misfits;
  for (const std::size_t extra : {1u, 7u, 31u}) {
    Bytes appended = table;
    appended.insert(appended.end(), extra, 0x41);
    misfits.push_back({"bytes appended", appended, "дописаны байты"});
  }
  Bytes encoded = table;
  for (std::size_t i = 0; i < 28; ++i) encoded[i] ^= 0x5A;  // as if still encoded for the client
  misfits.push_back({"no table header", encoded, "не начинается с заголовка таблицы"});
  for (const std::ptrdiff_t size : {1, 2, 3})
    misfits.push_back({"a few bytes", Bytes(table.begin(), table.begin() + size), "заголовка таблицы"});
  return misfits;
}

TEST_P(RoundTrip, AWrittenTableFitsItsKindAndAnAlteredOneIsSaidNotTo) {
  const RoundTripCase& c = GetParam();
  const FileKind& kind = *FindFileKind(c.kindFile);
  const Bytes table = WriteRows(kind, c.rows);
  const ReadStats own = StatsOf(kind, table);
  EXPECT_TRUE(own.Fits()) << own.recordsRead << " of " << own.recordsPromised;
  EXPECT_EQ(DescribeMisfit(own), "");
  EXPECT_TRUE(StatsOf(kind, WriteRows(kind, {})).Fits()) << "an empty table";
  for (const Misfit& m : MisfitsOf(table)) {
    const ReadStats stats = StatsOf(kind, m.file);
    EXPECT_FALSE(stats.Fits()) << m.what << " (" << m.file.size() << " bytes)";
    EXPECT_NE(DescribeMisfit(stats).find(m.says), std::string::npos)
        << m.what << " (" << m.file.size() << " bytes): " << DescribeMisfit(stats);
  }
}

TEST(TableFitTest, EachNoticeIsWordedForItsCause) {
  const Bytes npc = WriteRows(NpcNamesKind(), {{"1", "a", "00000000", ""}, {"2", "b", "00000000", ""}});
  Bytes promisesMore = npc, promisesFewer = npc;
  promisesMore[28] = 5;
  promisesFewer[28] = 1;
  Bytes noTrailer = npc;
  noTrailer[noTrailer.size() - 2] = 'X';
  const std::pair<Bytes, std::string> cases[] = {
      {promisesMore, "Заголовок файла обещает записей: 5, а прочитано: 2."},
      {promisesFewer,
       "Заголовок файла обещает записей: 1, а прочитано больше: 2 — файл, похоже, другого вида или к нему "
       "дописаны байты."},
      {noTrailer,
       "Записи кончаются не у завершающей метки файла: файл, похоже, другого вида или к нему дописаны "
       "байты."},
  };
  for (const auto& [file, notice] : cases) EXPECT_EQ(DescribeMisfit(StatsOf(NpcNamesKind(), file)), notice);
}

// A table of one kind read as another: the kind question and the kind
// command name only the kind it is.
TEST(TableFitTest, OnlyTheRightKindFitsATableOfSeveralRows) {
  Rows npcs, items;
  for (int i = 0; i < 20; ++i) {
    npcs.push_back({std::to_string(i), "Monster " + std::to_string(i), "FF00FF00", "title"});
    items.push_back({std::to_string(100 + i), "Sword " + std::to_string(i), "", "a sharp one", "00000000"});
  }
  TempFolder folder;
  const std::pair<std::string, Bytes> tables[] = {
      {"npcname-e.dat", WriteRows(NpcNamesKind(), npcs)},
      {"itemname-e.dat", WriteRows(ItemNamesKind(), items)},
  };
  for (const auto& [kindName, bytes] : tables) {
    NoProgress progress;
    const std::vector<KindFit> ranked = RankKinds(folder.Write("renamed.bin", bytes), progress);
    ASSERT_FALSE(ranked.empty());
    EXPECT_EQ(ranked[0].kind->fileName, kindName);
    for (std::size_t i = 1; i < ranked.size(); ++i)
      EXPECT_FALSE(ranked[i].stats.Fits()) << kindName << " read as " << ranked[i].kind->fileName;
  }
}

}  // namespace
}  // namespace orvanel::test
