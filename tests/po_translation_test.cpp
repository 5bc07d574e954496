#include "exchange/po_translation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "editor_fakes.h"
#include "exchange/po_file.h"
#include "shell/user_error.h"
#include "tables/unicode.h"
#include "test_support.h"

namespace orvanel {
namespace {

using test::FillGrid;
using test::Rows;

// The result is dereferenced unchecked, so a text that cp1251 lacks must not be passed.
std::string Cp(const std::string& utf8) { return *Utf8ToCp1251(utf8); }

// Two records of one key and a third of another, with a text in every text
// column but the first text column of the last record.
Rows KindFixture(const FileKind& kind) {
  Rows rows;
  for (int record = 0; record < 3; ++record) {
    std::vector<std::string> cells(kind.columns.size());
    for (int column : kind.keyColumns) cells[static_cast<std::size_t>(column)] = record < 2 ? "1" : "2";
    for (int column : kind.textColumns)
      cells[static_cast<std::size_t>(column)] =
          test::CellOf(kind, column, "Текст " + std::to_string(column) + "/" + std::to_string(record));
    if (record == 2) cells[static_cast<std::size_t>(kind.textColumns.front())].clear();
    rows.push_back(cells);
  }
  return rows;
}

std::multiset<std::string> TextsOf(const FileKind& kind, const Rows& rows) {
  std::multiset<std::string> texts;
  for (const auto& row : rows)
    for (int column : kind.textColumns)
      if (!row[static_cast<std::size_t>(column)].empty())
        texts.insert(test::TextOf(kind, column, row[static_cast<std::size_t>(column)]));
  return texts;
}

// Runs over the whole registry of kinds, so a newly added kind is covered without a change here.
// The catalog is written and read back first, so the escaping and the header fields are tested
// along with the entries.
TEST(PoTranslationTest, EveryKindExportsOneEntryPerTextWithUniqueContexts) {
  test::TempFolder folder;
  for (const FileKind* kind : AllFileKinds()) {
    Grid grid;
    const Rows rows = KindFixture(*kind);
    FillGrid(grid, *kind, rows);
    const std::string path = folder.File(kind->fileName + ".pot");
    WritePoFile(TranslationCatalog(*kind, grid, true), path);
    const PoCatalog read = ReadPoFile(path);

    std::set<std::string> contexts;
    std::multiset<std::string> texts;
    for (const PoEntry& entry : read.entries) {
      // insert returns false in second for a context already seen. A repeated one would leave two
      // entries pointing at the same cell.
      EXPECT_TRUE(contexts.insert(entry.context).second) << kind->fileName << ": " << entry.context;
      EXPECT_EQ(entry.translation, "") << kind->fileName;
      EXPECT_GT(entry.line, 0) << kind->fileName;
      texts.insert(entry.original);
    }
    EXPECT_EQ(texts, TextsOf(*kind, rows)) << kind->fileName;
    EXPECT_EQ(PoHeaderField(read.header, "X-Table-Kind"), kind->fileName);
    EXPECT_EQ(PoHeaderField(read.header, "Content-Type"), "text/plain; charset=UTF-8");
    EXPECT_TRUE(read.headerFuzzy) << "a template's header is fuzzy";
  }
}

TEST(PoTranslationTest, AnEntryNamesItsKeyAndColumnAndShowsTheRecordsOtherCells) {
  const FileKind& kind = *FindFileKind("itemname-e.dat");
  Grid grid;
  FillGrid(grid, kind, {{"1001", "Меч", "", Cp("Острый"), "00000001"}, {"1001", "Щит"}});
  const PoCatalog catalog = TranslationCatalog(kind, grid, false);
  ASSERT_EQ(catalog.entries.size(), 3u);
  EXPECT_EQ(catalog.entries[0].context, "1001|name");
  EXPECT_EQ(catalog.entries[0].original, "Меч");
  EXPECT_EQ(catalog.entries[0].comments, "столбец: Название\nОписание: Острый\n");
  EXPECT_EQ(catalog.entries[0].reference, "itemname-e.dat:1");
  EXPECT_EQ(catalog.entries[1].context, "1001|description");
  EXPECT_EQ(catalog.entries[1].comments, "столбец: Описание\nНазвание: Меч\nmax-length:16382\n");
  EXPECT_EQ(catalog.entries[2].context, "1001#2|name");
  EXPECT_EQ(catalog.entries[2].reference, "itemname-e.dat:2");
  EXPECT_FALSE(catalog.headerFuzzy);
}

TEST(PoTranslationTest, ATranslatedTableFillsTheTranslationsWhereItsTextDiffers) {
  const FileKind& kind = *FindFileKind("npcname-e.dat");
  Grid original, translated;
  FillGrid(original, kind, {{"1", "Guard", "", "Keeper"}, {"2", "Elder"}, {"3", "Smith"}});
  FillGrid(translated, kind, {{"2", "Elder"}, {"1", Cp("Страж"), "", Cp("Хранитель")}});
  const PoCatalog catalog = TranslationCatalog(kind, original, false, &translated);
  std::vector<std::pair<std::string, std::string>> entries;
  for (const PoEntry& entry : catalog.entries) entries.emplace_back(entry.context, entry.translation);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"1|name", "Страж"}, {"1|title", "Хранитель"}, {"2|name", ""}, {"3|name", ""}};
  EXPECT_EQ(entries, expected);
}

// Sets just the fields an import is judged by here; the line number and the rest keep their
// defaults.
PoEntry Entry(const std::string& context, const std::string& original, const std::string& translation,
              bool fuzzy = false) {
  PoEntry entry;
  entry.context = context;
  entry.original = original;
  entry.translation = translation;
  entry.fuzzy = fuzzy;
  return entry;
}

TEST(PoTranslationTest, AnImportCountsWhatItLeavesOut) {
  // This kind has a key of two columns, which a context joins with a slash: "10/1" is the record
  // with 10 and 1 in its first two cells.
  const FileKind& kind = *FindFileKind("skillname-e.dat");
  Grid grid;
  FillGrid(grid, kind, {{"10", "1", "Fire", "Burns"}, {"10", "2", "Ice", "Freezes"}});
  PoCatalog catalog;
  // Each entry falls under one count, and the five counts add up to these seven. The original must
  // still equal the table's text, so "Frost" against "Ice" is outdated. A matching text is not
  // enough by itself: the last entry says "Ice" too, but asks for a second record of a key that
  // occurs once.
  catalog.entries = {
      Entry("10/1|Название", "Fire", "Огонь"),        // applied
      Entry("10/1|Описание", "Burns", "Жжёт", true),  // fuzzy
      Entry("10/2|Название", "Frost", "Мороз"),       // outdated: the text is "Ice" now
      Entry("10/2|Описание", "Freezes", ""),          // untranslated
      Entry("11/1|Название", "Wind", "Ветер"),        // missing: no such record
      Entry("10/1|Ур-нь", "1", "2"),                  // missing: no such text column
      Entry("10/2#2|Название", "Ice", "Лёд"),         // missing: no second record of the key
  };
  const PoImport result = PlanPoImport(kind, grid, catalog);
  EXPECT_EQ(result.counts.applied, 1);
  EXPECT_EQ(result.counts.fuzzy, 1);
  EXPECT_EQ(result.counts.outdated, 1);
  EXPECT_EQ(result.counts.untranslated, 1);
  EXPECT_EQ(result.counts.missing, 3);
  // The single change belongs to the one entry applied; the fuzzy one is counted and leaves its
  // cell alone, though its original matches.
  ASSERT_EQ(result.changes.size(), 1u);
  EXPECT_EQ(result.changes[0].column, 2);
  EXPECT_EQ(result.changes[0].row, 0);
  EXPECT_EQ(result.changes[0].before, "Fire");
  EXPECT_EQ(result.changes[0].after, Cp("Огонь"));
  EXPECT_EQ(DescribePoImport(result.counts),
            "переведено 1, неточных (fuzzy) 1, устарело 1, нет в таблице 3, без перевода 1");
}

// A PO file as a translator's tool leaves it, lines numbered from 1.
const char kTranslatedPo[] =
    "msgid \"\"\n"                                      // 1
    "msgstr \"\"\n"                                     // 2
    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"  // 3
    "\"X-Table-Kind: obscene-e.dat\\n\"\n"              // 4
    "\n"                                                // 5
    "#. Id: 1\n"                                        // 6
    "msgctxt \"1|Мат\"\n"                               // 7
    "msgid \"word\"\n"                                  // 8
    "msgstr \"слово\"\n"                                // 9
    "\n"                                                // 10
    "msgctxt \"2|Мат\"\n"                               // 11
    "msgid \"\"\n"                                      // 12
    "\"long \"\n"                                       // 13
    "\"word\"\n"                                        // 14
    "msgstr \"\"\n"                                     // 15
    "\"Wort ő\"\n"                                      // 16
    "\n"                                                // 17
    "#~ msgctxt \"3|Мат\"\n"                            // 18
    "#~ msgid \"gone\"\n"                               // 19
    "#~ msgstr \"ушло\"\n";                             // 20

// One translation that cannot be converted refuses the whole import, though the entry before it is
// good. The message must name the line, the context and the character, so that the translator can
// find the place.
TEST(PoTranslationTest, ACharacterCp1251LacksIsRefusedWithTheEntrysLine) {
  test::TempFolder folder;
  const std::string path = folder.Write("ru.po", test::T(kTranslatedPo));
  const PoCatalog catalog = ReadPoFile(path);
  ASSERT_EQ(catalog.entries.size(), 2u) << "the obsolete entry is no entry";
  // An entry's line is that of its msgstr, where a translation is corrected, and not that of its
  // msgctxt or msgid.
  EXPECT_EQ(catalog.entries[0].line, 9);
  EXPECT_EQ(catalog.entries[1].line, 15);
  // The original is split over several quoted strings in the file and must come back joined, or it
  // would not match the table's "long word" below.
  EXPECT_EQ(catalog.entries[1].original, "long word");

  const FileKind& kind = *FindFileKind("obscene-e.dat");
  Grid grid;
  FillGrid(grid, kind, {{"1", "word"}, {"2", "long word"}});
  try {
    PlanPoImport(kind, grid, catalog);
    FAIL() << "a translation cp1251 cannot hold was taken";
  } catch (const UserError& error) {
    EXPECT_EQ(std::string(error.what()),
              "строка 15 (2|Мат): в переводе есть символ «ő», которого нет в кодовой странице 1251; "
              "таблица не записана.");
  }
}

TEST(PoTranslationTest, ACatalogOfAnotherKindIsRefused) {
  const FileKind& kind = *FindFileKind("npcname-e.dat");
  Grid grid;
  FillGrid(grid, kind, {{"1", "word"}});
  PoCatalog catalog;
  // The catalog has no entries, so the kind named in the header is the one thing that differs
  // between the refused import and the one taken.
  catalog.header = "Content-Type: text/plain; charset=UTF-8\nX-Table-Kind: obscene-e.dat\n";
  EXPECT_THROW(PlanPoImport(kind, grid, catalog), UserError);
  catalog.header = "Content-Type: text/plain; charset=UTF-8\n";  // made by hand: taken
  EXPECT_NO_THROW(PlanPoImport(kind, grid, catalog));
}

TEST(PoTranslationTest, FilesThatAreNoUtf8PoAreRefused) {
  struct Case {
    const char* what;
    std::string text;
    const char* says;
  };
  const Case cases[] = {
      {"a broken entry", "msgid \"a\"\nmsgstr \"b\"\nmsgid \"c\n", "строка "},
      {"another charset",
       "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=CP1251\\n\"\n\nmsgid \"a\"\nmsgstr \"b\"\n",
       "кодировке cp1251"},
      {"a duplicate entry", "msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"a\"\nmsgstr \"c\"\n", "строка"},
      // Bytes of no UTF-8 character would be written back changed, whether
      // the header names the charset or there is none.
      {"a byte of no UTF-8 character",
       "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\nmsgid \"a\"\nmsgstr \"b\xE5\"\n",
       "строка 5"},
      {"a half character, no header", "msgid \"a\"\nmsgstr \"\xD0\"\n", "строка 2 — не текст UTF-8"},
      {"a byte of no UTF-8 character in a header without charset",
       "msgid \"\"\nmsgstr \"Content-Type: text/plain\\n\"\n\nmsgid \"a\"\nmsgstr \"\xE5\"\n",
       "строка 5 — не текст UTF-8"},
  };
  test::TempFolder folder;
  for (const Case& c : cases) {
    const std::string path = folder.Write("bad.po", test::T(c.text));
    try {
      ReadPoFile(path);
      ADD_FAILURE() << c.what << " was read";
    } catch (const UserError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(c.says), std::string::npos) << c.what << ": " << message;
    }
  }
  EXPECT_THROW(ReadPoFile(folder.File("none.po")), UserError);
}

}  // namespace
}  // namespace orvanel

namespace orvanel {
namespace {

PoEntry EntryAt(int line, const std::string& context, const std::string& original,
                const std::string& translation) {
  PoEntry entry = Entry(context, original, translation);
  entry.line = line;
  return entry;
}

TEST(PoTranslationTest, EveryRefusedEntryIsNamedInOnePassAndNothingIsTaken) {
  const FileKind& kind = *FindFileKind("npcname-e.dat");
  Grid grid;
  FillGrid(grid, kind, {{"1", "Guard", "00000000", "Keeper"}, {"2", "Elder", "00000000", "Sage"}});
  PoCatalog catalog;
  catalog.entries = {
      EntryAt(5, "1|name", "Guard", std::string(300, 'x')),   // too long for its field
      EntryAt(9, "1|title", "Keeper", "Хранитель"),           // fits
      EntryAt(13, "2|name", "Elder", "Ältester"),             // a character cp1251 lacks
      EntryAt(17, "2|title", "Sage", std::string(255, 'y')),  // one past the field's 254
  };
  try {
    PlanPoImport(kind, grid, catalog);
    FAIL() << "faulty translations were taken";
  } catch (const UserError& error) {
    EXPECT_EQ(std::string(error.what()),
              "ошибок: 3; таблица не записана:\n"
              "  строка 5 (1|name): перевод длиннее поля: 300 знаков, а помещается 254\n"
              "  строка 13 (2|name): в переводе есть символ «Ä», которого нет в кодовой странице 1251\n"
              "  строка 17 (2|title): перевод длиннее поля: 255 знаков, а помещается 254");
  }
}

TEST(PoTranslationTest, ChangedTokensAreReportedAndRefusedWhenStrict) {
  const FileKind& kind = *FindFileKind("systemmsg-e.dat");
  Grid grid;
  FillGrid(grid, kind,
           {{"1", "000000", "FFFFFFFF", Cp("$s1 наносит урон $s2."), "none", "00000000"},
            {"2", "000000", "FFFFFFFF", Cp("Осталось %d сек."), "none", "00000000"}});
  PoCatalog catalog;
  catalog.entries = {
      EntryAt(4, "1/000000|text", "$s1 наносит урон $s2.", "$s1 deals damage."),
      EntryAt(8, "2/000000|text", "Осталось %d сек.", "%d seconds left."),
  };
  const PoImport taken = PlanPoImport(kind, grid, catalog);
  EXPECT_EQ(taken.changes.size(), 2u) << "a changed token is told, not refused";
  EXPECT_EQ(taken.tokenProblems, std::vector<std::string>{"строка 4 (1/000000|text): нет «$s2»"});
  EXPECT_EQ(DescribeTokenProblems(taken.tokenProblems),
            "; метки не как в оригинале: 1\n  строка 4 (1/000000|text): нет «$s2»");
  EXPECT_THROW(PlanPoImport(kind, grid, catalog, PoImportOptions{true}), UserError);
}

TEST(PoTranslationTest, ContextsOfColumnTitlesStillImport) {
  const FileKind& kind = *FindFileKind("npcname-e.dat");
  Grid grid;
  FillGrid(grid, kind, {{"1", "Guard", "00000000", "Keeper"}});
  PoCatalog catalog;
  catalog.entries = {Entry("1|Название", "Guard", "Страж"), Entry("1|title", "Keeper", "Хранитель")};
  const PoImport result = PlanPoImport(kind, grid, catalog);
  EXPECT_EQ(result.counts.applied, 2);
}

TEST(PoTranslationTest, APrintfTextIsFlaggedAndItsTokensAndLimitAreInTheComments) {
  const FileKind& kind = *FindFileKind("systemmsg-e.dat");
  Grid grid;
  FillGrid(grid, kind, {{"7", "000000", "FFFFFFFF", Cp("Осталось %d сек."), "none", "00000000"}});
  const PoCatalog catalog = TranslationCatalog(kind, grid, PoExportOptions{false, "en"});
  ASSERT_EQ(catalog.entries.size(), 1u);
  EXPECT_TRUE(catalog.entries[0].cFormat);
  EXPECT_EQ(catalog.entries[0].comments, "столбец: текст\nmax-length:16382\nсохранить: %d\n");
  EXPECT_EQ(PoHeaderField(catalog.header, "Language"), "en");
  EXPECT_EQ(PoHeaderField(catalog.header, "X-Source-Language"), "ru") << "a PO editor's source language";

  test::TempFolder folder;
  const std::string path = folder.File("en.po");
  WritePoFile(catalog, path);
  const Bytes bytes = folder.Read("en.po");
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find("#: systemmsg-e.dat:1\n#, c-format\nmsgctxt \"7/000000|text\""), std::string::npos)
      << text;
  // gettext's own check takes the file, flags and all.
  if (test::HaveGettextTools()) {
    EXPECT_EQ(std::system(("msgfmt -c -o /dev/null '" + path + "'").c_str()), 0);
  }
}

TEST(PoTranslationTest, AZeroInAStringIsRefusedWithItsLine) {
  test::TempFolder folder;
  static const char kRawZero[] = "msgid \"a\0b\"\nmsgstr \"\"\n";
  for (const std::string& text :
       {std::string("msgid \"a\\0b\"\nmsgstr \"\"\n"), std::string(kRawZero, sizeof kRawZero - 1)}) {
    const std::string path = folder.Write("zero.po", test::T(text));
    try {
      ReadPoFile(path);
      FAIL() << "a zero was taken into a text";
    } catch (const UserError& error) {
      EXPECT_NE(std::string(error.what()).find("строка 1"), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace orvanel
