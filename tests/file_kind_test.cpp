/*
 * Checks the registry of file kinds from two sides: fixed expectations for nine known names, and
 * rules that must hold for whatever AllFileKinds returns. FindFileKind is the common entry, and
 * its result is compared by address, so lookup and listing must hand out the same objects. The
 * remaining tests cover names that must find nothing and columns that exist but are not shown.
 */
#include "tables/file_kind.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace orvanel {
namespace {

TEST(FileKindTest, EveryKnownNameHasItsLayoutAndCommands) {
  struct Case {
    const char* name;
    // A zero-based index, not a count: sysstring-e.dat has 3 here, and its columns[3] is read in a
    // test below.
    int lastColumn;
    bool save, colour, addRow, sync;
    const char* firstTitle;
  };
  const Case cases[] = {
      {"systemmsg-e.dat", 7, true, true, false, false, "№"},
      {"sysstring-e.dat", 3, true, false, false, false, "№"},
      {"skillname-e.dat", 3, true, false, true, false, "Id"},
      {"npcname-e.dat", 3, true, true, false, true, "Id"},
      {"obscene-e.dat", 1, true, false, true, false, "Id"},
      {"actionname-e.dat", 10, true, false, false, false, "Id"},
      {"itemname-e.dat", 4, true, false, false, false, "Id"},
      {"skillgrp.dat", 14, true, false, true, false, "Id"},
      {"mlist.htm", 3, false, false, false, false, "Id"},
  };
  for (const Case& c : cases) {
    const FileKind* kind = FindFileKind(c.name);
    // Stops the test at an unknown name, because the checks below dereference kind.
    ASSERT_NE(kind, nullptr) << c.name;
    EXPECT_EQ(kind->LastColumn(), c.lastColumn) << c.name;
    EXPECT_EQ(kind->CanSave(), c.save) << c.name;
    EXPECT_EQ(kind->canChooseColour, c.colour) << c.name;
    EXPECT_EQ(kind->canAddRow, c.addRow) << c.name;
    EXPECT_EQ(kind->canSyncTitles, c.sync) << c.name;
    EXPECT_EQ(kind->columns[0].title, c.firstTitle) << c.name;
  }
}

// What holds for every kind of the registry, those above and any added later:
// one entry per name, found by it, a reader, columns, and a colour column
// exactly when the kind offers "Выбрать цвет".
TEST(FileKindTest, EveryRegisteredKindIsWholeAndFoundByItsName) {
  std::set<std::string> names;
  for (const FileKind* kind : AllFileKinds()) {
    // insert reports false in second when the name is already in the set, which exposes a
    // duplicate entry.
    EXPECT_TRUE(names.insert(kind->fileName).second) << kind->fileName << " is registered twice";
    EXPECT_EQ(FindFileKind(kind->fileName), kind) << kind->fileName;
    EXPECT_NE(kind->read, nullptr) << kind->fileName;
    EXPECT_FALSE(kind->columns.empty()) << kind->fileName;
    if (kind->canChooseColour) {
      EXPECT_GE(kind->colourColumn, 0) << kind->fileName;
      EXPECT_LE(kind->colourColumn, kind->LastColumn()) << kind->fileName;
    } else {
      // -1 marks the absence of a colour column, since 0 is a valid index.
      EXPECT_EQ(kind->colourColumn, -1) << kind->fileName;
    }
  }
}

TEST(FileKindTest, NamesMatchExactly) {
  // Each name misses for its own reason: letter case, a trailing space, no text, an unknown name,
  // a folder prefix.
  for (const char* name :
       {"NPCNAME-E.DAT", "SkillName-e.dat", "npcname-e.dat ", "", "other.dat", "dir/npcname-e.dat"})
    EXPECT_EQ(FindFileKind(name), nullptr) << name;
}

TEST(FileKindTest, HiddenColumnsHaveZeroWidth) {
  // A hidden column keeps its place in columns, so the indices of the columns after it do not
  // shift.
  EXPECT_EQ(FindFileKind("sysstring-e.dat")->columns[3].width, 0);
  for (int column : {8, 10, 12}) EXPECT_EQ(FindFileKind("skillgrp.dat")->columns[column].width, 0) << column;
  EXPECT_EQ(FindFileKind("actionname-e.dat")->columns[9].title, "");
  EXPECT_EQ(FindFileKind("systemmsg-e.dat")->columns[5].title, "");
}

}  // namespace
}  // namespace orvanel
