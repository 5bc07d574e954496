#include "shell/Editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "editor_fakes.h"
#include "shell/file_names.h"
#include "tables/thread_start.h"
#include "test_support.h"
#include "utf16_fixture.h"

namespace orvanel::test {
namespace {

// Each text is a length byte, the characters and a zero that the length counts: "ab" is 3, 'a',
// 'b', 0, while an empty text is the single byte 0. In the file the title stands before the
// colour, but the grid shows the colour in column 2 and the title in column 3. Row 0 is thus 10,
// "ab", FF00FF00, "" and row 1 is 11, "", 00000001, "t".
const Bytes kNpcFile = DatFile(Cat({Dword(10), B({3, 'a', 'b', 0}), B({0}), Dword(0xFF00FF00), Dword(11),
                                    B({0}), B({2, 't', 0}), Dword(0x00000001)}),
                               2);

// Gives each test its own started editor and its own folder, so no table, queued answer or file
// carries over from one test to the next.
class EditorTest : public ::testing::Test {
 protected:
  EditorTest() : editor(grid, window, dialogs) { editor.Start(); }

  // Goes through the Open dialog instead of calling OpenFile. The open table must have no unsaved
  // changes, or the question about them comes first and its default Cancel leaves the old table in
  // place.
  void OpenAs(const std::string& name, const Bytes& bytes) {
    const std::string path = folder.Write(name, bytes);
    dialogs.openAnswers.push_back(path);
    editor.Dispatch(kOpenCommand);
  }
  // Reports nothing itself, because a save may be refused: the caller looks at the file, the title
  // or the messages.
  void SaveAs(const std::string& path) {
    dialogs.saveAnswers.push_back(path);
    editor.Dispatch(kSaveCommand);
  }
  // Keeps the order of kFileCommands, which the expected lists must follow. A command the editor
  // has not set yet is created in the map as false and so counts as greyed.
  std::vector<int> EnabledFileCommands() {
    std::vector<int> ids;
    for (int id : kFileCommands)
      if (window.enabled[id]) ids.push_back(id);
    return ids;
  }

  // The editor is built on the grid, window and dialogs, so they must be declared before it:
  // members are constructed in this order and destroyed in reverse.
  Grid grid;
  FakeWindow window;
  FakeDialogs dialogs;
  Editor editor;
  TempFolder folder;
};

TEST_F(EditorTest, StartsWithTheTitleAndTheFileCommandsGreyed) {
  EXPECT_EQ(window.title, std::string(kProgramTitle));
  EXPECT_TRUE(EnabledFileCommands().empty());
  EXPECT_EQ(editor.LastColumn(), -1);
  EXPECT_EQ(editor.CurrentFileName(), "");
}

TEST_F(EditorTest, OpenLaysOutTheKindAndEnablesItsCommands) {
  const std::string path = folder.Write("npcname-e.dat", kNpcFile);
  dialogs.openAnswers.push_back(path);
  editor.Dispatch(kOpenCommand);
  EXPECT_EQ(editor.CurrentFileName(), "npcname-e.dat");
  EXPECT_EQ(window.title, std::string(kProgramTitle) + " npcname-e.dat");
  EXPECT_EQ(editor.LastColumn(), 3);
  EXPECT_EQ(EnabledFileCommands(), (std::vector<int>{kSaveCommand, kChooseColourCommand, kSyncTitlesCommand,
                                                     kExportCommand, kImportCommand, kCompareCommand,
                                                     kExportTranslationCommand, kImportTranslationCommand}));
  ASSERT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.Column(1).title, "Название");
  EXPECT_EQ(grid.GetCellText(1, 0), "ab");
  EXPECT_EQ(grid.GetCellText(2, 1), "00000001");
  EXPECT_EQ(grid.GetCellText(0, 2), "");
  ASSERT_EQ(dialogs.filters.size(), 1u);
  EXPECT_EQ(dialogs.filters[0].patterns, OpenFilter().patterns);
}

// The patterns of a filter as written, blanks kept.
std::vector<std::string> Patterns(const std::string& patterns) {
  // Splits at each semicolon. The loop runs while at is not past the size, so text ending in a
  // semicolon still yields a last empty part. For "a; b" it takes "a" with at 0 and end 1, then "
  // b" with at 2 and end clamped from npos to 4; at becomes 5 and the loop stops.
  std::vector<std::string> parts;
  for (std::size_t at = 0; at <= patterns.size();) {
    const std::size_t end = std::min(patterns.find(';', at), patterns.size());
    parts.push_back(patterns.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}

// Drops leading blanks only. The pattern must hold some other character: otherwise the search
// gives npos and substr throws.
std::string Trimmed(const std::string& pattern) { return pattern.substr(pattern.find_first_not_of(' ')); }

// The Open dialog lists every kind of the registry once. The names it has
// always listed stand in their order, with the blank behind the first
// language table; a kind added later may stand anywhere among them.
TEST(OpenFilterTest, ListsEveryKindOnceInTheDialogsOrder) {
  const std::vector<std::string> listed = Patterns(
      "mlist.htm;skillgrp.dat;systemmsg-e.dat; sysstring-e.dat;skillname-e.dat;npcname-e.dat;obscene-e.dat;"
      "actionname-e.dat;itemname-e.dat");
  const FileFilter filter = OpenFilter();
  EXPECT_EQ(filter.description, "*.dat");
  std::vector<std::string> names, known, kinds;
  for (const std::string& pattern : Patterns(filter.patterns)) {
    names.push_back(Trimmed(pattern));
    // Names are matched without blanks but collected as written and in the filter's order, so
    // comparing known with listed checks both the order and the one blank.
    for (const std::string& old : listed)
      if (Trimmed(old) == names.back()) known.push_back(pattern);
  }
  EXPECT_EQ(known, listed);
  for (const FileKind* kind : AllFileKinds()) kinds.push_back(kind->fileName);
  // The registry may have another order than the dialog, so both lists are sorted. Sorting keeps
  // duplicates, so a kind listed twice still fails the comparison.
  std::sort(names.begin(), names.end());
  std::sort(kinds.begin(), kinds.end());
  EXPECT_EQ(names, kinds);
}

// A table is opened first, so that a refused file has rows, a title and a name that it could
// wrongly replace.
TEST_F(EditorTest, AFileThatCannotBeOpenedChangesNothing) {
  OpenAs("npcname-e.dat", kNpcFile);
  const Rows before = RowsOf(grid);
  const std::string title = window.title;
  struct Case {
    const char* what;
    std::string path;
    const char* says;
  };
  // The first two files hold a valid NPC table, so only their names can be the reason for the
  // refusal. The fake window declines the question about the kind, as kindAnswer is empty.
  const Case cases[] = {
      {"unknown name", folder.Write("other.dat", kNpcFile), "Известные имена файлов: systemmsg-e.dat"},
      {"other letter case", folder.Write("NPCNAME-E.DAT", kNpcFile), "неизвестный вид"},
      {"missing file", folder.File("gone/npcname-e.dat"), "Не удалось открыть"},
  };
  for (const Case& c : cases) {
    window.messages.clear();
    dialogs.openAnswers.push_back(c.path);
    editor.Dispatch(kOpenCommand);
    ASSERT_EQ(window.messages.size(), 1u) << c.what;
    EXPECT_NE(window.messages[0].find(c.says), std::string::npos) << c.what << ": " << window.messages[0];
    EXPECT_EQ(RowsOf(grid), before) << c.what;
    EXPECT_EQ(window.title, title) << c.what;
    EXPECT_EQ(editor.CurrentFileName(), "npcname-e.dat") << c.what;
  }
}

TEST_F(EditorTest, CancellingADialogChangesNothing) {
  OpenAs("npcname-e.dat", kNpcFile);
  dialogs.openAnswers.push_back(std::nullopt);
  editor.Dispatch(kOpenCommand);
  dialogs.saveAnswers.push_back(std::nullopt);
  editor.Dispatch(kSaveCommand);
  EXPECT_EQ(grid.RowCount(), 3);
  // The only file is the one OpenAs wrote, so the cancelled save created nothing.
  EXPECT_EQ(folder.FileCount(), 1u);
  EXPECT_TRUE(window.messages.empty());
}

TEST_F(EditorTest, SaveWithoutEditsWritesTheSameBytesUnderTheDatRule) {
  OpenAs("npcname-e.dat", kNpcFile);
  struct Case {
    std::string chosen, written;
  };
  const Case cases[] = {{"backup", "backup.dat"}, {"copy.dat", "copy.dat"}, {"upper.DAT", "upper.DAT.dat"}};
  for (const Case& c : cases) {
    SaveAs(folder.File(c.chosen));
    EXPECT_EQ(folder.Read(c.written), kNpcFile) << c.chosen;
    // The table now belongs to the file written: the title names it.
    EXPECT_EQ(window.title, std::string(kProgramTitle) + " " + c.written);
  }
  EXPECT_EQ(dialogs.suggestedNames, (std::vector<std::string>{"npcname-e.dat", "backup.dat", "copy.dat"}))
      << "each save suggests the file saved last";
  EXPECT_TRUE(window.messages.empty());
}

TEST_F(EditorTest, AnExistingFileReachedByAppendingDatIsReplacedOnlyWhenConfirmed) {
  OpenAs("npcname-e.dat", kNpcFile);
  const Bytes old = B({9, 9});
  folder.Write("backup.dat", old);
  // The user chose "backup", so the dialog could not warn about "backup.dat"; the editor has to
  // ask by itself. allowReplace starts as false, which declines.
  SaveAs(folder.File("backup"));
  EXPECT_EQ(window.replaceAsked, std::vector<std::string>{folder.File("backup.dat")});
  EXPECT_EQ(folder.Read("backup.dat"), old);
  window.allowReplace = true;
  SaveAs(folder.File("backup"));
  EXPECT_EQ(folder.Read("backup.dat"), kNpcFile);
  SaveAs(folder.File("backup.dat"));  // the dialog itself asked about this name
  // The two questions come from the two saves as "backup"; the save under the full name added
  // none.
  EXPECT_EQ(window.replaceAsked.size(), 2u);
}

TEST_F(EditorTest, ABadCellIsNamedSelectedAndLeavesTheTargetUntouched) {
  OpenAs("npcname-e.dat", kNpcFile);
  const Bytes old = B({1, 2, 3});
  const std::string target = folder.Write("target.dat", old);
  struct Case {
    int column;
    std::string text;
    std::string says;
  };
  const Case cases[] = {
      {0, "1x", "Строка 2, столбец «Id»: «1x» — нужно целое число"},
      {2, "FFFF", "Строка 2, столбец «Цвет»: «FFFF» — нужно ровно 8 шестнадцатеричных цифр"},
  };
  for (const Case& c : cases) {
    // Opening the table anew clears the bad cell of the previous case, which would otherwise be
    // reported too early.
    OpenAs("npcname-e.dat", kNpcFile);
    window.messages.clear();
    // Written straight into the grid, past EditCell, so it is the save that must find the bad
    // text. Rows count from 0 here but from 1 in the message: row 1 is named as row 2.
    grid.SetCellText(c.column, 1, c.text);
    SaveAs(target);
    ASSERT_EQ(window.messages.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // message begins with the expected text.
    EXPECT_EQ(window.messages[0].rfind(c.says, 0), 0u) << window.messages[0];
    EXPECT_EQ(window.focusedCell, std::make_pair(c.column, 1));
    EXPECT_EQ(folder.Read("target.dat"), old);
    EXPECT_EQ(folder.FileCount(), 2u) << "no temporary file is left behind";
  }
}

TEST_F(EditorTest, UnsavedChangesAreMarkedAndAskedAbout) {
  OpenAs("npcname-e.dat", kNpcFile);
  editor.EditCell(1, 0, "changed");
  EXPECT_EQ(window.title, std::string(kProgramTitle) + " npcname-e.dat*");

  window.saveAnswers = {SaveChangesAnswer::Cancel};
  EXPECT_FALSE(editor.MayClose());
  dialogs.openAnswers.push_back(folder.File("npcname-e.dat"));
  window.saveAnswers = {SaveChangesAnswer::Cancel};
  editor.Dispatch(kOpenCommand);
  EXPECT_EQ(grid.GetCellText(1, 0), "changed") << "cancel keeps the edit";

  // "Сохранить" writes the table's own file, with no dialog to answer.
  window.saveAnswers = {SaveChangesAnswer::Save};
  EXPECT_TRUE(editor.MayClose());
  EXPECT_TRUE(dialogs.suggestedNames.empty()) << "the save dialog was shown";
  EXPECT_EQ(ReadRows(*FindFileKind("npcname-e.dat"), folder.Read("npcname-e.dat"))[0][1], "changed");
  EXPECT_FALSE(editor.IsModified());
  EXPECT_EQ(window.title, std::string(kProgramTitle) + " npcname-e.dat");

  // A table never saved has no file: the dialog asks for one.
  window.newKindAnswer = "obscene-e.dat";
  editor.Dispatch(kNewTableCommand);
  editor.EditCell(0, 0, "5");
  editor.EditCell(1, 0, "new");
  window.saveAnswers = {SaveChangesAnswer::Save};
  dialogs.saveAnswers.push_back(folder.File("fresh"));
  EXPECT_TRUE(editor.MayClose());
  EXPECT_EQ(dialogs.suggestedNames, std::vector<std::string>{"obscene-e.dat"});
  EXPECT_EQ(ReadRows(*FindFileKind("obscene-e.dat"), folder.Read("fresh.dat"))[0][1], "new");
}

TEST_F(EditorTest, AFailureInsideACommandIsShownAndTheEditorGoesOn) {
  struct ThrowingDialogs : FakeDialogs {
    std::optional<std::string> ChooseOpenFile(DialogOwner, const FileFilters&) override {
      throw std::runtime_error("boom");
    }
  } throwing;
  // This second editor works on the fixture's grid and window, so its message arrives in
  // window.messages.
  Editor failing(grid, window, throwing);
  failing.Dispatch(kOpenCommand);
  ASSERT_EQ(window.messages.size(), 1u);
  // The exception's own text is for programmers and is never shown.
  EXPECT_EQ(window.messages[0], "Команда не выполнена: непредвиденная ошибка.");
}

TEST_F(EditorTest, EditsUndoAndRedoAndModifiedFollowsTheSavedState) {
  OpenAs("obscene-e.dat", DatFile(Cat({Dword(7), B({3, 'a', 'b', 0})}), 1));
  const std::string clean = std::string(kProgramTitle) + " obscene-e.dat";
  editor.EditCell(1, 0, "ab");  // the same text is no edit
  EXPECT_EQ(window.title, clean);
  editor.EditCell(1, 0, "cd");
  editor.Dispatch(kAddRowCommand);
  EXPECT_EQ(window.title, clean + "*");

  editor.Undo();
  EXPECT_EQ(grid.RowCount(), 2) << "the added row is gone";
  editor.Undo();
  EXPECT_EQ(grid.GetCellText(1, 0), "ab");
  EXPECT_EQ(window.title, clean) << "back where the table was opened";
  editor.Undo();  // nothing more to undo
  editor.Redo();
  EXPECT_EQ(grid.GetCellText(1, 0), "cd");
  EXPECT_EQ(window.focusedCell, std::make_pair(1, 0));

  SaveAs(folder.File("saved.dat"));
  const std::string saved = std::string(kProgramTitle) + " saved.dat";
  EXPECT_EQ(window.title, saved);
  editor.Undo();
  EXPECT_EQ(window.title, saved + "*");
  editor.EditCell(1, 0, "xy");  // a new edit after undo: the saved state is out of reach
  editor.Undo();
  EXPECT_EQ(grid.GetCellText(1, 0), "ab");
  EXPECT_EQ(window.title, saved + "*");
}

TEST_F(EditorTest, InsertedAndDeletedRowsUndoAndRedoAsTheyWere) {
  OpenAs("obscene-e.dat",
         DatFile(Cat({Dword(1), B({2, 'a', 0}), Dword(2), B({2, 'b', 0}), Dword(3), B({2, 'c', 0})}), 3));
  // Reads column 1 of all rows, the blank last one included, so a lost or doubled row shows up as
  // well as a wrong text.
  auto texts = [&] {
    std::vector<std::string> column;
    column.reserve(static_cast<std::size_t>(grid.RowCount()));
    for (int row = 0; row < grid.RowCount(); ++row) column.push_back(grid.GetCellText(1, row));
    return column;
  };
  using Texts = std::vector<std::string>;
  const Texts opened = {"a", "b", "c", ""};
  ASSERT_EQ(texts(), opened);

  editor.Dispatch(kInsertRowCommand);  // above the current cell: row 0 when there is none
  const Texts inserted = {"", "a", "b", "c", ""};
  EXPECT_EQ(texts(), inserted);
  editor.Undo();
  EXPECT_EQ(texts(), opened);
  editor.Redo();
  EXPECT_EQ(texts(), inserted);
  editor.Undo();

  // The second call adds to the selection, so rows 0 and 2 are deleted together. They are not
  // neighbours, so the undo must put each back in its own place around "b".
  grid.SelectRow(0);
  grid.SelectRow(2);
  editor.Dispatch(kDeleteRowsCommand);
  const Texts deleted = {"b", ""};
  EXPECT_EQ(texts(), deleted);
  EXPECT_EQ(grid.GetCellText(0, 0), "2");
  editor.Undo();
  EXPECT_EQ(texts(), opened);
  EXPECT_EQ(grid.GetCellText(0, 2), "3") << "the ids come back with their rows";
  editor.Redo();
  EXPECT_EQ(texts(), deleted);
  editor.Undo();
  EXPECT_EQ(texts(), opened);
  EXPECT_FALSE(editor.IsModified()) << "back where the table was opened";
}

TEST_F(EditorTest, AnEditOfManyCellsUndoesAndRedoesAsOne) {
  // The third field is left empty, yet the undo brings the old texts back, so a caller need not
  // supply them. Cell (1, 0) goes from "ab" through "longer text" to "again", and one undo must
  // end at "ab", not at the text in between.
  OpenAs("obscene-e.dat", DatFile(Cat({Dword(7), B({3, 'a', 'b', 0}), Dword(8), B({2, 'c', 0})}), 2));
  // Texts of other lengths than before, and one cell changed twice.
  editor.EditCells({{1, 0, {}, "longer text"}, {1, 1, {}, ""}, {0, 0, {}, "70"}, {1, 0, {}, "again"}});
  const Rows edited = RowsOf(grid);
  EXPECT_EQ(grid.GetCellText(1, 0), "again");
  editor.Undo();
  EXPECT_EQ(grid.GetCellText(0, 0), "7");
  EXPECT_EQ(grid.GetCellText(1, 0), "ab");
  EXPECT_EQ(grid.GetCellText(1, 1), "c");
  editor.Redo();
  EXPECT_EQ(RowsOf(grid), edited);
  editor.Undo();
  editor.Redo();
  EXPECT_EQ(RowsOf(grid), edited) << "the history keeps both texts through many swaps";
}

TEST_F(EditorTest, APreloadedTableOpensAsOpeningItsPathWould) {
  struct Case {
    const char* what;
    std::string name;
    Bytes bytes;          // none: no file, or a folder by the name
    bool preloads;        // else the open loads the path itself
    bool threads = true;  // else no thread can be started
  };
  const Case cases[] = {
      {"a table", "npcname-e.dat", kNpcFile, true},
      {"a table with no thread to load it on", "npcname-e.dat", kNpcFile, false, false},
      {"a table that does not fit its kind: opened with a notice", "npcname-e.dat", Bytes{1, 2, 3}, true},
      {"no file", "missing/npcname-e.dat", {}, false},
      {"a folder by a table's name", "folder/npcname-e.dat", {}, false},
      {"a name that gives no kind: the kind is asked", "odd-name.dat", kNpcFile, false},
  };
  std::filesystem::create_directories(folder.File("folder/npcname-e.dat"));
  for (const Case& c : cases) {
    const std::string path = c.bytes.empty() ? folder.File(c.name) : folder.Write(c.name, c.bytes);
    std::optional<RefuseThreadsForTesting> refusal;
    if (!c.threads) refusal.emplace(0);
    struct Opened {
      Grid grid;
      FakeWindow window;
      FakeDialogs dialogs;
      Editor editor{grid, window, dialogs};
    } byPath, preloaded;
    byPath.window.kindAnswer = preloaded.window.kindAnswer = "npcname-e.dat";
    byPath.editor.Start();
    preloaded.editor.Start();
    byPath.editor.OpenFile(path);
    NoProgress quiet;
    EXPECT_EQ(PreloadedTable(path).Take(quiet) != nullptr, c.preloads) << c.what;
    PreloadedTable table(path);
    preloaded.editor.OpenPreloaded(table);
    EXPECT_EQ(preloaded.window.title, byPath.window.title) << c.what;
    EXPECT_EQ(preloaded.window.messages, byPath.window.messages) << c.what;
    EXPECT_EQ(preloaded.window.offeredKinds, byPath.window.offeredKinds) << c.what;
    EXPECT_EQ(RowsOf(preloaded.grid), RowsOf(byPath.grid)) << c.what;
    EXPECT_EQ(preloaded.editor.CurrentFileName(), byPath.editor.CurrentFileName()) << c.what;
  }
  EXPECT_EQ(RowsOf(grid), Rows{}) << "the fixture's editor was not touched";
}

TEST_F(EditorTest, AReplaceOverALargeTableUndoesAndRedoesWhole) {
  // Over a megabyte of replaced text: the history keeps it deflated.
  Rows rows;
  // "word " and the digits hold no "e", so there are exactly 90 matches a row: 12000 x 90 =
  // 1080000, the count in the expected message.
  for (int r = 0; r < 12000; ++r)
    rows.push_back({std::to_string(r), "word " + std::to_string(r) + std::string(90, 'e')});
  OpenAs("obscene-e.dat", WriteRows(*FindFileKind("obscene-e.dat"), rows));
  Rows replaced = rows;
  // Each "e" becomes "ee" once, giving 180 a row; the inserted letters must not be matched again.
  for (auto& row : replaced) row[1] = "word " + row[0] + std::string(180, 'e');
  FindRequest request;
  request.text = "e";
  EXPECT_EQ(editor.ReplaceAllCommand(request, "ee"), "Заменено: 1080000");
  EXPECT_EQ(RowsOf(grid), replaced);
  // The second round checks that undo and redo leave the stored texts intact for the next use.
  for (int round = 0; round < 2; ++round) {
    editor.Undo();
    EXPECT_EQ(RowsOf(grid), rows) << "undo " << round;
    EXPECT_FALSE(editor.IsModified());
    editor.Redo();
    EXPECT_EQ(RowsOf(grid), replaced) << "redo " << round;
    EXPECT_TRUE(editor.IsModified());
  }
}

TEST_F(EditorTest, SynchronisedTitlesAreOneUndoableEdit) {
  struct FakeSheets : SheetCommands {
    int exports = 0;
    void ExportToSpreadsheet(const Grid&, const FileKind& kind, const SaveChoice& chosen,
                             Progress&) override {
      EXPECT_EQ(kind.fileName, "npcname-e.dat");
      EXPECT_EQ(chosen.path, "npc.xls");
      ++exports;
    }
    std::vector<CellChange> SyncNpcTitles(const Grid&, const std::string& path, Progress&) override {
      EXPECT_EQ(path, "levels.xls");
      return {{3, 0, {}, "Lvl:25*  x2"}, {3, 1, {}, "t"}, {3, 9, {}, "no such row"}};
    }
    void ImportTable(const std::string&, const FileKind&, Grid&, Progress&) override {}
    FileFilters Filters() const override { return FileFilter{"*.xls", "*.xls"}; }
  } sheets;
  editor.SetSheetCommands(&sheets);
  OpenAs("npcname-e.dat", kNpcFile);
  dialogs.saveAnswers.push_back("npc.xls");
  editor.Dispatch(kExportCommand);
  EXPECT_EQ(sheets.exports, 1);
  dialogs.openAnswers.push_back("levels.xls");
  editor.Dispatch(kSyncTitlesCommand);
  EXPECT_EQ(grid.GetCellText(3, 0), "Lvl:25*  x2");
  EXPECT_TRUE(editor.IsModified());
  editor.Undo();
  EXPECT_EQ(grid.GetCellText(3, 0), "");
  EXPECT_EQ(grid.GetCellText(3, 1), "t");
  EXPECT_FALSE(editor.IsModified()) << "row 1 kept its title: one step undid the whole change";
}

TEST_F(EditorTest, ExitClosesTheWindow) {
  editor.Dispatch(kExitCommand);
  EXPECT_TRUE(window.closeRequested);
}

TEST_F(EditorTest, FindShowsTheSearchWindowAndTheButtonHidesIt) {
  editor.Dispatch(kFindCommand);
  EXPECT_TRUE(window.searchVisible);
  editor.Dispatch(kFindButton);
  EXPECT_FALSE(window.searchVisible);
}

// Characters cp1251 lacks are kept; a zero unit ends its text, and the
// texts it ended are told once.
TEST_F(EditorTest, KeepsEveryUnitAndTellsOnceHowManyTextsAZeroUnitEnded) {
  auto item = [](std::u16string_view name) { return Cat({Dword(1), U16(name), Dword(0), B({0}), Dword(0)}); };
  OpenAs("itemname-e.dat", DatFile(Cat({item(u"\u00E4"), item(std::u16string(u"a\0b", 3)), item(u"\u65E5"),
                                        item(std::u16string(u"c\0", 2))}),
                                   4));
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_NE(window.messages[0].find(": 2."), std::string::npos) << window.messages[0];
  EXPECT_EQ(grid.GetCellText(1, 0), "ä");
  EXPECT_EQ(grid.GetCellText(1, 1), "a");
  EXPECT_EQ(grid.GetCellText(1, 2), "日");
  EXPECT_EQ(grid.GetCellText(1, 3), "c");
}

TEST_F(EditorTest, AddRowAppendsARowThatSaveWrites) {
  OpenAs("npcname-e.dat", kNpcFile);
  editor.Dispatch(kAddRowCommand);
  // Two records and the blank row, as before: the command changes nothing for this kind.
  EXPECT_EQ(grid.RowCount(), 3) << "NPC names take no new rows";

  OpenAs("obscene-e.dat", DatFile(Cat({Dword(7), B({3, 'a', 'b', 0})}), 1));
  editor.Dispatch(kAddRowCommand);
  ASSERT_EQ(grid.RowCount(), 3);
  EXPECT_TRUE(editor.IsModified());
  // One record and the blank row became three rows; row 1 is filled in here, and row 2 stays blank
  // and is not written, so the saved header counts 2 records.
  grid.SetCellText(0, 1, "8");
  grid.SetCellText(1, 1, "cd");
  SaveAs(folder.File("words.dat"));
  EXPECT_EQ(folder.Read("words.dat"),
            DatFile(Cat({Dword(7), B({3, 'a', 'b', 0}), Dword(8), B({3, 'c', 'd', 0})}), 2));
}

// Both kinds of slash separate on every platform, and a path ending in one has an empty base name.
TEST(BaseNameTest, TakesTheTextAfterTheLastSeparator) {
  EXPECT_EQ(BaseName("C:\\game\\system\\npcname-e.dat"), "npcname-e.dat");
  EXPECT_EQ(BaseName("/home/u/system/npcname-e.dat"), "npcname-e.dat");
  EXPECT_EQ(BaseName("npcname-e.dat"), "npcname-e.dat");
  EXPECT_EQ(BaseName("dir/"), "");
}

}  // namespace
}  // namespace orvanel::test
