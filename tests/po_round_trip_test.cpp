// The translation files through gettext's own tools: a template made by
// export, a catalog made from it by msginit, filled by msgen and msgfilter
// or carried to a new version by msgmerge, and taken back in.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "editor_fakes.h"
#include "exchange/po_file.h"
#include "exchange/po_translation.h"
#include "test_support.h"

namespace orvanel {
namespace {

using test::Rows;

using test::HaveGettextTools;

// A failed ASSERT_EQ returns from this helper and not from the test calling it: the failure is
// recorded, and the caller goes on to its next step.
void RunTool(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

// Passing true asks for a template, the form msginit and msgmerge take as their input.
void ExportTemplate(const FileKind& kind, const Rows& rows, const std::string& path) {
  Grid grid;
  test::FillGrid(grid, kind, rows);
  WritePoFile(TranslationCatalog(kind, grid, true), path);
}

// The table of rows with the catalog at path taken in, as the file's bytes.
Bytes Imported(const FileKind& kind, const Rows& rows, const std::string& path,
               PoImportCounts* counts = nullptr) {
  Grid grid;
  test::FillGrid(grid, kind, rows);
  // PlanPoImport returns the changes as a list, and the loop below puts them into the grid.
  // Without that loop the bytes written would be those of the untranslated table.
  const PoImport result = PlanPoImport(kind, grid, ReadPoFile(path));
  for (const CellChange& change : result.changes) grid.SetCellText(change.column, change.row, change.after);
  if (counts) *counts = result.counts;
  NoProgress progress;
  return kind.WriteBytes(grid, progress);
}

const FileKind& Items() { return *FindFileKind("itemname-e.dat"); }

// Columns 1 to 3 hold the texts, eight of them not empty. Two records share the id 2, so an import
// has to tell them apart by more than the id, and one text has two lines and another has quotes,
// which a PO file must escape.
Rows ItemsVersion1() {
  return {
      {"1", "Sword", "", "A sharp blade", "00000001"},
      {"2", "Shield", "of Oak", "Two lines\nof text", "0000FF00"},
      {"3", "Quoted \"name\"", "", "", "00000000"},
      {"2", "Shield", "", "Another with the same id", "00000000"},
  };
}

TEST(PoRoundTripTest, ATemplateFilledByGettextToolsComesBackAsTheTranslatedTable) {
  if (!HaveGettextTools()) GTEST_SKIP() << "gettext's tools are installed by scripts/install-deps.sh test";
  test::TempFolder folder;
  const std::string pot = folder.File("items.pot");
  ExportTemplate(Items(), ItemsVersion1(), pot);
  RunTool("msginit --no-translator --locale=ru_RU.UTF-8 -i " + pot + " -o " + folder.File("ru.po") +
          " 2>/dev/null");
  RunTool("msgen " + folder.File("ru.po") + " -o " + folder.File("en.po"));
  RunTool("msgfilter -i " + folder.File("en.po") + " -o " + folder.File("done.po") + " sed -e 's/^/Ру:/'");

  // What the tools did to each text, done by hand: every line gets the prefix.
  Rows expected = ItemsVersion1();
  for (auto& row : expected)
    for (int column : Items().textColumns) {
      std::string& text = row[static_cast<std::size_t>(column)];
      if (text.empty()) continue;
      const std::string prefix = test::CellOf(Items(), column, "Ру:");
      std::string prefixed;
      for (char c : text) prefixed += c == '\n' ? "\n" + prefix : std::string(1, c);
      text = prefix + prefixed;
    }
  PoImportCounts counts;
  EXPECT_EQ(Imported(Items(), ItemsVersion1(), folder.File("done.po"), &counts),
            test::WriteRows(Items(), expected));
  EXPECT_EQ(counts.applied, 8);
  EXPECT_EQ(counts.fuzzy + counts.outdated + counts.missing + counts.untranslated, 0);

  // An untouched catalog changes nothing at all.
  EXPECT_EQ(Imported(Items(), ItemsVersion1(), folder.File("ru.po")),
            test::WriteRows(Items(), ItemsVersion1()));
}

// v1.po is translated from the old table, then merged with a template of the changed one, and the
// result is imported into the changed table. Texts that stayed the same keep their translations;
// the others must be left as they are.
TEST(PoRoundTripTest, AnOldCatalogMergedWithANewTemplateGoesIntoTheNewVersion) {
  if (!HaveGettextTools()) GTEST_SKIP() << "gettext's tools are installed by scripts/install-deps.sh test";
  test::TempFolder folder;
  ExportTemplate(Items(), ItemsVersion1(), folder.File("v1.pot"));
  RunTool("msginit --no-translator --locale=ru_RU.UTF-8 -i " + folder.File("v1.pot") + " -o " +
          folder.File("ru.po") + " 2>/dev/null");
  RunTool("msgen " + folder.File("ru.po") + " -o " + folder.File("en.po"));
  RunTool("msgfilter -i " + folder.File("en.po") + " -o " + folder.File("v1.po") + " sed -e 's/^/ru:/'");

  Rows version2 = ItemsVersion1();
  version2[0][3] = "A very sharp blade";                 // changed: msgmerge makes it fuzzy
  // The second record with id 2 moves from index 3 to index 2 here, which is where the expected
  // rows below look for it.
  version2.erase(version2.begin() + 2);                  // removed: obsolete
  version2.push_back({"4", "Bow", "", "", "00000000"});  // new: untranslated
  ExportTemplate(Items(), version2, folder.File("v2.pot"));
  RunTool("msgmerge --quiet " + folder.File("v1.po") + " " + folder.File("v2.pot") + " -o " +
          folder.File("v2.po"));

  // Starts from the new table, so the cells not assigned below are expected unchanged: the
  // reworded description, whose fuzzy translation is not applied, and "Bow", which has none. The
  // prefix is plain ASCII and needs no conversion.
  Rows expected = version2;
  expected[0][1] = "ru:Sword";
  expected[1][1] = "ru:Shield";
  expected[1][2] = "ru:of Oak";
  expected[1][3] = "ru:Two lines\nru:of text";
  expected[2][1] = "ru:Shield";
  expected[2][3] = "ru:Another with the same id";
  PoImportCounts counts;
  EXPECT_EQ(Imported(Items(), version2, folder.File("v2.po"), &counts), test::WriteRows(Items(), expected));
  // Sword, then three texts of the first Shield and two of the second. The removed record's entry
  // is obsolete and adds to no count.
  EXPECT_EQ(counts.applied, 6);
  EXPECT_EQ(counts.fuzzy, 1);
  EXPECT_EQ(counts.untranslated, 1);
}

}  // namespace
}  // namespace orvanel
