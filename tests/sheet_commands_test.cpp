#include "exchange/sheet_commands.h"

#include <gtest/gtest.h>

#include "editor_fakes.h"
#include "exchange/csv.h"
#include "exchange/workbook.h"
#include "tables/npc_names.h"
#include "tables/skill_groups.h"
#include "test_support.h"

namespace orvanel::test {
namespace {

using Log = std::vector<std::string>;

// A main window that writes its progress calls and messages into one log,
// so that their order shows.
class LoggingWindow final : public MainWindowPort, public RecordingProgress {
 public:
  std::vector<std::string> messages;

  void ShowMessage(const std::string& utf8, MessageKind) override {
    messages.push_back(utf8);
    log.push_back("message");
  }
  Progress& progress() override { return *this; }

  void SetTitle(const std::string&) override {}
  void SetCommandEnabled(int, bool) override {}
  SaveChangesAnswer AskToSaveChanges() override { return SaveChangesAnswer::Cancel; }
  bool ConfirmReplace(const std::string&) override { return false; }
  void CommitPendingEdit() override {}
  void FocusCell(int, int) override {}
  void ShowSearchWindow() override {}
  void HideSearchWindow() override {}
  std::string SearchText() override { return {}; }
  void ShowAboutBox() override {}
  void CloseWindow() override {}
};

// Dialogs that also note which window owns them and the open dialog's capacity.
class OwnedDialogs final : public FakeDialogs {
 public:
  std::vector<DialogOwner> owners;
  std::vector<int> capacities;
  std::optional<std::string> ChooseOpenFile(DialogOwner owner, const FileFilter& filter,
                                            int capacity) override {
    owners.push_back(owner);
    capacities.push_back(capacity);
    return FakeDialogs::ChooseOpenFile(owner, filter, capacity);
  }
  std::optional<std::string> ChooseSaveFile(DialogOwner owner, const FileFilter& filter,
                                            const std::string& suggested) override {
    owners.push_back(owner);
    return FakeDialogs::ChooseSaveFile(owner, filter, suggested);
  }
};

const std::string kWorking = "Работаю....";
std::string RowsDone(int done, int all) {
  return "Работаю....  Обработано записей: " + std::to_string(done) + " из " + std::to_string(all);
}

class SheetCommandsTest : public ::testing::Test {
 protected:
  Rows ReadCsv(const std::string& name) { return ReadWorkbook(folder.File(name), WorkbookFormat::Csv); }

  TempFolder folder;
  Grid grid;
  LoggingWindow window;
  OwnedDialogs dialogs;
  WorkbookSheetCommands sheets;
};

TEST_F(SheetCommandsTest, ExportSuggestsTheTableNameWithXlsAndStopsWhenCancelled) {
  const std::pair<std::string, std::string> cases[] = {
      {"npcname-e.dat", "npcname-e.xls"}, {"skillgrp.dat", "skillgrp.xls"}, {"mlist.htm", "mlist.xls"}};
  FillGrid(grid, NpcNamesKind(), {{"1", "a", "00000000", "t"}});
  for (const auto& [name, suggested] : cases) {
    dialogs.saveAnswers.push_back(std::nullopt);
    sheets.ExportToSpreadsheet(grid, 3, name, dialogs, window);
    EXPECT_EQ(dialogs.suggestedNames.back(), suggested);
  }
  EXPECT_EQ(dialogs.filters.back().description, "*.xls");
  EXPECT_EQ(dialogs.filters.back().patterns, "*.xls");
  EXPECT_EQ(dialogs.owners.back(), DialogOwner::Grid);
  EXPECT_TRUE(window.log.empty()) << "a cancelled export shows no progress";
  EXPECT_EQ(folder.FileCount(), 0u);
}

TEST_F(SheetCommandsTest, ExportWritesEveryRowButTheLastWithHiddenColumnsAndProgress) {
  Rows rows(2, Row(SkillGroupsKind(), {}));
  for (int c = 0; c <= 14; ++c) rows[0][static_cast<std::size_t>(c)] = "c" + std::to_string(c);
  rows[1][1] = "\xC0\xE1";  // cp1251 "Аб"
  FillGrid(grid, SkillGroupsKind(), rows);
  grid.SetCellText(0, 2, "the last row");
  dialogs.saveAnswers.push_back(folder.File("out.csv"));
  sheets.ExportToSpreadsheet(grid, 14, "skillgrp.dat", dialogs, window);

  Rows expected = rows;
  expected[1][1] = "Аб";
  EXPECT_EQ(ReadCsv("out.csv"), expected) << "columns 9, 11 and 13 are hidden and exported too";
  EXPECT_EQ(window.log, (Log{"begin 0..0", kWorking, "step 0", "begin 0..1", "step 0", RowsDone(1, 2),
                             "step 1", RowsDone(2, 2), kWorking, "end"}));
}

TEST_F(SheetCommandsTest, ExportOfAGridWithoutRowsWritesAnEmptyWorkbook) {
  for (bool withColumns : {false, true}) {
    grid.ClearGrid();
    if (withColumns) grid.AddColumn("Id", 10, 0);
    window.log.clear();
    dialogs.saveAnswers.push_back(folder.File("empty.csv"));
    sheets.ExportToSpreadsheet(grid, 0, "npcname-e.dat", dialogs, window);
    EXPECT_TRUE(folder.Exists("empty.csv"));
    EXPECT_TRUE(ReadCsv("empty.csv").empty());
    EXPECT_EQ(window.log, (Log{"begin 0..0", kWorking, "step 0", "begin 0..-2", kWorking, "end"}));
  }
}

TEST_F(SheetCommandsTest, ExportFailureIsThrownAfterTheProgressEnds) {
  FillGrid(grid, NpcNamesKind(), {{"1", "a", "00000000", "t"}});
  dialogs.saveAnswers.push_back(folder.File("missing/out.csv"));
  EXPECT_THROW(sheets.ExportToSpreadsheet(grid, 3, "npcname-e.dat", dialogs, window), UserError);
  ASSERT_FALSE(window.log.empty());
  EXPECT_EQ(window.log.back(), "end");
}

// A name with no workbook extension is written as .xls under that name.
TEST_F(SheetCommandsTest, ExportWritesOtherNamesAsXls) {
  FillGrid(grid, NpcNamesKind(), {{"1", "a", "00000000", "t"}});
  dialogs.saveAnswers.push_back(folder.File("book.txt"));
  sheets.ExportToSpreadsheet(grid, 3, "npcname-e.dat", dialogs, window);
  EXPECT_EQ(ReadWorkbook(folder.File("book.txt"), WorkbookFormat::Xls), (Rows{{"1", "a", "00000000", "t"}}));
}

class SyncTitlesTest : public SheetCommandsTest {
 protected:
  SyncTitlesTest() {
    FillGrid(grid, NpcNamesKind(), {{"1001", "Orc", "00000000", ""}, {"1002", "Elf", "00000000", "Guard"}});
  }
  std::vector<CellChange> SyncWith(const std::string& name, const std::string& text) {
    dialogs.openAnswers.push_back(folder.Write(name, T(text)));
    return sheets.SyncNpcTitles(grid, dialogs, window);
  }
};

TEST_F(SyncTitlesTest, CancelledChangesNothing) {
  dialogs.openAnswers.push_back(std::nullopt);
  EXPECT_TRUE(sheets.SyncNpcTitles(grid, dialogs, window).empty());
  EXPECT_EQ(dialogs.filters.back().description, "*.xls");
  EXPECT_EQ(dialogs.filters.back().patterns, "*.xls");
  EXPECT_EQ(dialogs.owners.back(), DialogOwner::Grid);
  EXPECT_EQ(dialogs.capacities.back(), 260);
  EXPECT_TRUE(window.log.empty());
}

TEST_F(SyncTitlesTest, RebuildsTheTitlesOfMatchingRowsWithProgress) {
  const auto titles = SyncWith("monsters.csv",
                               "1002,Elf,10,Passive,,\n"
                               "1001,Orc,25,Aggressive,x2,Quest Monster\n"
                               "9999,Nobody,1,Passive,,\n");
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_EQ(titles[0].row, 0);
  EXPECT_EQ(titles[0].column, 3);
  EXPECT_EQ(titles[0].after, " Quest Monster Lvl:25*  x2");
  EXPECT_EQ(titles[1].row, 1);
  EXPECT_EQ(titles[1].after, "GuardLvl:10  ");
  const std::string sheetRows = "Работаю....  Обработано записей в Excel файле: ";
  EXPECT_EQ(window.log,
            (Log{"begin 0..0", "Работаю.... Произвожу анализ файла Excel ", "begin 0..3", sheetRows + "1",
                 "step 1", sheetRows + "2", "step 2", sheetRows + "3", "step 3", kWorking, "step 0",
                 "begin 0..1", "step 0", RowsDone(1, 2), "step 1", RowsDone(2, 2), kWorking, "end"}));
  EXPECT_TRUE(window.messages.empty());
  EXPECT_EQ(grid.GetCellText(3, 1), "Guard") << "the editor makes the changes, not the command";
}

TEST_F(SyncTitlesTest, ReadsSheetsOfAnyLength) {
  std::string sheet;
  for (int i = 0; i < 3000; ++i) sheet += std::to_string(5000 + i) + ",x,1,Passive,,\n";
  sheet += "1002,Elf,77,Passive,,\n";
  const auto titles = SyncWith("long.csv", sheet);
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(titles[0].after, "GuardLvl:77  ");
}

TEST_F(SyncTitlesTest, AnUnreadableSheetIsReportedAndChangesNothing) {
  struct Case {
    const char* what;
    std::string name;
    std::string text;
    std::string reason;  // a part of the message's second line
  };
  const Case cases[] = {
      {"open quote", "quote.csv", "1001,\"Orc,25\n", "кавычка"},
      {"text cp1251 lacks", "snowman.csv", "1001,Orc,25,Passive,,\n1002,Elf,3,Passive,\xE2\x98\x83,\n",
       "Строка 2, столбец 5"},
      // Read as .xls, whatever the file holds; a CSV text is no workbook.
      {"other extension", "monsters.txt", "1001,Orc,25,Aggressive,x2,\n", ""},
  };
  for (const Case& c : cases) {
    window.log.clear();
    window.messages.clear();
    EXPECT_TRUE(SyncWith(c.name, c.text).empty()) << c.what;
    ASSERT_EQ(window.messages.size(), 1u) << c.what;
    const std::string& message = window.messages[0];
    EXPECT_EQ(message.substr(0, message.find('\n')), "Ошибка считывания из Excel файла") << c.what;
    EXPECT_NE(message.find(c.reason, message.find('\n')), std::string::npos) << c.what << ": " << message;
    ASSERT_GE(window.log.size(), 2u);
    EXPECT_EQ(window.log[window.log.size() - 2], "message") << c.what << ": the message comes first";
    EXPECT_EQ(window.log.back(), "end") << c.what;
  }
  dialogs.openAnswers.push_back(folder.File("missing.csv"));
  EXPECT_TRUE(sheets.SyncNpcTitles(grid, dialogs, window).empty());
  EXPECT_EQ(window.messages.back().find("Ошибка считывания из Excel файла\n"), 0u);
}

// Export and synchronisation through the editor: the exported sheet comes
// back, and the new titles undo as one step.
TEST(SheetCommandsInTheEditorTest, ExportThenSynchroniseAndUndo) {
  TempFolder folder;
  Grid grid;
  FakeWindow window;
  FakeDialogs dialogs;
  Editor editor(grid, window, dialogs);
  WorkbookSheetCommands sheets;
  editor.SetSheetCommands(&sheets);
  editor.Start();
  Grid source;
  FillGrid(source, NpcNamesKind(), {{"1", "Orc", "00000000", "Guard"}, {"2", "Elf", "000000FF", ""}});
  NoProgress progress;
  dialogs.openAnswers.push_back(folder.File("npcname-e.dat"));
  SaveTable(source, NpcNamesKind(), *dialogs.openAnswers.back(), progress);
  editor.Dispatch(kOpenCommand);

  dialogs.saveAnswers.push_back(folder.File("npc.csv"));
  editor.Dispatch(kExportCommand);
  EXPECT_EQ(ReadWorkbook(folder.File("npc.csv"), WorkbookFormat::Csv), RowsOf(grid));

  dialogs.openAnswers.push_back(folder.Write("levels.csv", T("1,Orc,3,Aggressive,,\n2,Elf,4,Passive,,\n")));
  editor.Dispatch(kSyncTitlesCommand);
  EXPECT_TRUE(window.messages.empty()) << window.messages.front();
  EXPECT_EQ(grid.GetCellText(3, 0), "GuardLvl:3*  ");
  EXPECT_EQ(grid.GetCellText(3, 1), "Lvl:4  ");
  editor.Undo();
  EXPECT_EQ(RowsOf(grid), RowsOf(source));
  EXPECT_FALSE(editor.IsModified());
}

}  // namespace
}  // namespace orvanel::test
