#include "exchange/sheet_commands.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "editor_fakes.h"
#include "exchange/formats/csv.h"
#include "exchange/formats/workbook.h"
#include "exchange/formats/zip_writer.h"
#include "memory_limit.h"
#include "shell/table_io.h"
#include "tables/npc_names.h"
#include "tables/skill_groups.h"
#include "test_support.h"
#include "workbook_format_of.h"

namespace orvanel::test {
namespace {

using Log = std::vector<std::string>;

// A main window that writes its progress calls and messages into one log,
// so that their order shows.
class LoggingWindow final : public MainWindowPort, public RecordingProgress {
 public:
  std::vector<std::string> messages;
  std::vector<MessageKind> kinds;

  void ShowMessage(const std::string& utf8, MessageKind kind) override {
    messages.push_back(utf8);
    kinds.push_back(kind);
    // The log takes only a marker, enough to compare its place with the "end" of the progress; the
    // text and the kind stand at the same index of the two vectors.
    log.push_back("message");
  }
  // The window is its own progress, so calls made through either interface land in one log.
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

// Dialogs that also note which window owns them and how many open dialogs ran.
class OwnedDialogs final : public FakeDialogs {
 public:
  std::vector<DialogOwner> owners;
  // Open() sets this back to 0, so it counts only the dialogs that come after the table itself was
  // opened.
  int openDialogs = 0;
  std::optional<std::string> ChooseOpenFile(DialogOwner owner, const FileFilters& given) override {
    owners.push_back(owner);
    ++openDialogs;
    return FakeDialogs::ChooseOpenFile(owner, given);
  }
  std::optional<std::string> ChooseSaveFile(DialogOwner owner, const FileFilters& given,
                                            const std::string& suggested) override {
    owners.push_back(owner);
    return FakeDialogs::ChooseSaveFile(owner, given, suggested);
  }
};

const std::string kWorking = "Работаю....";
// done counts rows from 1 while the positions of the progress count from 0, so RowsDone(1, 2) goes
// with "step 0".
std::string RowsDone(int done, int all) {
  return "Работаю....  Обработано записей: " + std::to_string(done) + " из " + std::to_string(all);
}

// One row without a title and one with "Guard", so that a test sees both a title built from
// nothing and one added to existing text.
const Rows kNpcRows = {{"1001", "Orc", "00000000", ""}, {"1002", "Elf", "00000000", "Guard"}};

// The commands on their own, and in an editor that has a table open.
class SheetCommandsTest : public ::testing::Test {
 protected:
  // The editor works on the other members of the fixture and gets a pointer to sheets. They are
  // declared before it, hence built earlier and destroyed later; keep that order.
  SheetCommandsTest() : editor(grid, window, dialogs) {
    editor.SetSheetCommands(&sheets);
    editor.Start();
  }
  // The text comes back as UTF-8 while the grid holds cp1251, so only ASCII rows can be compared
  // with the grid's as they are.
  Rows ReadCsv(const std::string& name) { return ReadWorkbook(folder.File(name), FormatOf(".csv")); }
  // Saves rows as kind's file and opens it in the editor.
  void Open(const FileKind& kind, const Rows& rows) {
    // A grid of its own holds the rows to save, so that the fixture's grid gets them only by way
    // of the file and the open command.
    Grid source;
    FillGrid(source, kind, rows);
    NoProgress quiet;
    dialogs.openAnswers.push_back(folder.File(kind.fileName));
    SaveTable(source, kind, *dialogs.openAnswers.back(), quiet);
    editor.Dispatch(kOpenCommand);
    // A failed ASSERT leaves only this helper, not the test that called it; the log and the
    // counter below then stay as they were.
    ASSERT_EQ(RowsOf(grid), rows);
    // Drops what opening the table logged, so that a test sees only the calls of its own command.
    // The messages and their kinds are not cleared here.
    window.log.clear();
    dialogs.openDialogs = 0;
  }

  TempFolder folder;
  Grid grid;
  LoggingWindow window;
  OwnedDialogs dialogs;
  WorkbookSheetCommands sheets;
  Editor editor;
};

// Export, Synchronise and Import ask for their workbook in dialogs of the
// grid that offer the three formats, .xls first; cancelled, they do nothing.
TEST_F(SheetCommandsTest, DialogsOfferEveryFormatAndCancelChangesNothing) {
  Open(NpcNamesKind(), kNpcRows);
  for (int command : {kExportCommand, kSyncTitlesCommand, kImportCommand}) {
    const std::size_t before = dialogs.offered.size();
    editor.Dispatch(command);
    ASSERT_EQ(dialogs.offered.size(), before + 1) << command;
    const auto& offered = dialogs.offered.back().entries;
    const char* formats[] = {"*.xls", "*.xlsx", "*.ods", "*.csv"};
    // Export alone offers CSV with ';' too; a workbook read finds the separator.
    const std::size_t count = std::size(formats) + (command == kExportCommand ? 1 : 0);
    ASSERT_EQ(offered.size(), count) << command;
    for (std::size_t f = 0; f < std::size(formats); ++f) {
      EXPECT_EQ(offered[f].description, formats[f]) << command;
      EXPECT_EQ(offered[f].patterns, formats[f]) << command;
    }
    if (command == kExportCommand) {
      EXPECT_EQ(offered[4].description, "CSV для Excel (;)");
      EXPECT_EQ(offered[4].patterns, "*.csv");
    }
    EXPECT_EQ(dialogs.owners.back(), DialogOwner::Grid) << command;
  }
  EXPECT_EQ(dialogs.openDialogs, 2) << "synchronise and import open a workbook";
  EXPECT_TRUE(window.log.empty()) << "a cancelled command shows no progress";
  EXPECT_EQ(RowsOf(grid), kNpcRows);
  EXPECT_FALSE(editor.IsModified());
  EXPECT_EQ(folder.FileCount(), 1u) << "only the table itself";
}

// The filter chosen in the export dialog gives the format where the name
// has its extension; a name typed with another extension gives that one's.
TEST_F(SheetCommandsTest, TheChosenFilterGivesTheFormatOfTheExport) {
  Open(NpcNamesKind(), kNpcRows);
  struct Case {
    const char* name;
    std::size_t filter;  // as offered: .xls .xlsx .ods .csv, CSV with ';'
    const char* starts;  // the file's first bytes
  } cases[] = {
      {"comma.csv", 3,
       "\xEF\xBB\xBF"
       "1001,Orc,00000000,\n"},
      {"semicolon.csv", 4,
       "\xEF\xBB\xBF"
       "1001;Orc;00000000;\n"},
      {"typed.xlsx", 4, "PK"},
      {"typed.CSV", 0,
       "\xEF\xBB\xBF"
       "1001,Orc,"},
  };
  for (const Case& c : cases) {
    dialogs.saveAnswers.push_back(folder.File(c.name));
    dialogs.filterAnswers.push_back(c.filter);
    editor.Dispatch(kExportCommand);
    EXPECT_TRUE(window.messages.empty()) << c.name;
    const Bytes file = folder.Read(c.name);
    EXPECT_EQ(std::string(file.begin(), file.end()).substr(0, std::string(c.starts).size()), c.starts)
        << c.name;
  }
  Grid imported;
  sheets.ImportTable(folder.File("semicolon.csv"), NpcNamesKind(), imported, window);
  EXPECT_EQ(RowsOf(imported), kNpcRows) << "import finds the separator";
}

TEST_F(SheetCommandsTest, ExportSuggestsTheTableNameWithXls) {
  const std::pair<const FileKind*, std::string> cases[] = {{&NpcNamesKind(), "npcname-e.xls"},
                                                           {&SkillGroupsKind(), "skillgrp.xls"}};
  for (const auto& [kind, suggested] : cases) {
    // The table has no rows and the save dialog gets no answer: only the suggested name matters,
    // the table's file name with its extension replaced by .xls.
    Open(*kind, {});
    editor.Dispatch(kExportCommand);
    EXPECT_EQ(dialogs.suggestedNames.back(), suggested);
  }
}

TEST_F(SheetCommandsTest, ExportWritesEveryRowButTheLastWithHiddenColumnsAndProgress) {
  Rows rows(2, Row(SkillGroupsKind(), {}));
  for (int c = 0; c <= 14; ++c) rows[0][static_cast<std::size_t>(c)] = "c" + std::to_string(c);
  rows[1][1] = "\xC0\xE1";  // cp1251 "Аб"
  FillGrid(grid, SkillGroupsKind(), rows);
  grid.SetCellText(0, 2, "the last row");
  sheets.ExportToSpreadsheet(grid, SkillGroupsKind(), {folder.File("out.csv")}, window);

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
    sheets.ExportToSpreadsheet(grid, NpcNamesKind(), {folder.File("empty.csv")}, window);
    EXPECT_TRUE(folder.Exists("empty.csv"));
    EXPECT_TRUE(ReadCsv("empty.csv").empty());
    EXPECT_EQ(window.log, (Log{"begin 0..0", kWorking, "step 0", "begin 0..-2", kWorking, "end"}));
  }
}

TEST_F(SheetCommandsTest, ExportFailureIsShownAfterTheProgressEnds) {
  Open(NpcNamesKind(), kNpcRows);
  // The folder "missing" is not created, so the file cannot be opened for writing.
  dialogs.saveAnswers.push_back(folder.File("missing/out.csv"));
  editor.Dispatch(kExportCommand);
  ASSERT_EQ(window.messages.size(), 1u);
  ASSERT_GE(window.log.size(), 2u);
  EXPECT_EQ(Log(window.log.end() - 2, window.log.end()), (Log{"end", "message"}));
}

// The format is the one the chosen or typed name ends in; any other name is
// written as .xls.
TEST_F(SheetCommandsTest, ExportFormatFollowsTheExtension) {
  Open(NpcNamesKind(), kNpcRows);
  // "D.XLSX" shows that letter case does not matter. "book.txt" is read back under the typed name:
  // the content is .xls, but no extension is added.
  const std::pair<const char*, WorkbookFormat> cases[] = {{"a.xls", FormatOf(".xls")},
                                                          {"b.xlsx", FormatOf(".xlsx")},
                                                          {"c.csv", FormatOf(".csv")},
                                                          {"D.XLSX", FormatOf(".xlsx")},
                                                          {"book.txt", FormatOf(".xls")}};
  for (const auto& [name, format] : cases) {
    dialogs.saveAnswers.push_back(folder.File(name));
    editor.Dispatch(kExportCommand);
    // The streamed part is evaluated only when the expectation fails, that is when there is a
    // message, so front() is not called on an empty vector.
    EXPECT_TRUE(window.messages.empty()) << name << ": " << window.messages.front();
    Rows read = ReadWorkbook(folder.File(name), format);
    for (auto& row : read) row.resize(4);  // a workbook may leave out empty cells at the end
    EXPECT_EQ(read, kNpcRows) << name;
  }
}

// Fills the grid directly and calls the command without the editor, so the tests see the list of
// changes while the grid still holds the old titles.
class SyncTitlesTest : public SheetCommandsTest {
 protected:
  SyncTitlesTest() { FillGrid(grid, NpcNamesKind(), kNpcRows); }
  std::vector<CellChange> SyncWith(const std::string& name, const std::string& text) {
    return sheets.SyncNpcTitles(grid, folder.Write(name, T(text)), window);
  }
};

TEST_F(SyncTitlesTest, RebuildsTheTitlesOfMatchingRowsWithProgress) {
  const auto titles = SyncWith("monsters.csv",
                               "1002,Elf,10,Passive,,\n"
                               "1001,Orc,25,Aggressive,x2,Quest Monster\n"
                               "9999,Nobody,1,Passive,,\n");
  // The sheet names 1002 before 1001, but the changes come in the order of the grid's rows; 9999
  // matches no row and gives no change.
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_EQ(titles[0].row, 0);
  EXPECT_EQ(titles[0].column, 3);
  // The sixth cell goes before "Lvl:", the level follows with a * for "Aggressive", and the fifth
  // cell, "x2", ends the title. For row 1 both texts are empty and the monster is "Passive", so
  // "Guard" only gains "Lvl:10" and two spaces.
  EXPECT_EQ(titles[0].after, " Quest Monster Lvl:25*  x2");
  EXPECT_EQ(titles[1].row, 1);
  EXPECT_EQ(titles[1].after, "GuardLvl:10  ");
  const std::string sheetRows = "Работаю....  Обработано записей в Excel файле: ";
  // The pass over the sheet counts its three rows from 1 to 3 and names no total; the pass over
  // the grid counts its two rows from 0 to 1, as an export does.
  EXPECT_EQ(window.log,
            (Log{"begin 0..0", "Работаю.... Произвожу анализ файла Excel ", "begin 0..3", sheetRows + "1",
                 "step 1", sheetRows + "2", "step 2", sheetRows + "3", "step 3", kWorking, "step 0",
                 "begin 0..1", "step 0", RowsDone(1, 2), "step 1", RowsDone(2, 2), kWorking, "end"}));
  EXPECT_EQ(grid.GetCellText(3, 1), "Guard") << "the editor makes the changes, not the command";
}

TEST_F(SyncTitlesTest, ReadsSheetsOfAnyLength) {
  std::string sheet;
  // The ids 5000 to 7999 match no row of the grid. The only match comes after them, so a sheet
  // that was cut short would give no change.
  for (int i = 0; i < 3000; ++i) sheet += std::to_string(5000 + i) + ",x,1,Passive,,\n";
  sheet += "1002,Elf,77,Passive,,\n";
  const auto titles = SyncWith("long.csv", sheet);
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(titles[0].after, "GuardLvl:77  ");
}

// A sheet of millions of empty rows is read as it comes, none kept: in a
// child process whose memory is limited it ends like any other sheet.
TEST_F(SyncTitlesTest, ASheetOfMillionsOfEmptyRowsIsNotHeldInMemory) {
  std::string sheet;
  for (int i = 0; i < 5000000; ++i) sheet += ",\n";
  sheet += "1002,Elf,77,Passive,,\n";
  const std::string path = folder.Write("empty-rows.csv", T(sheet));
  sheet = {};
  const std::string outcome = OutcomeInChild([&] {
    NoProgress quiet;
    const auto titles = sheets.SyncNpcTitles(grid, path, quiet);
    // What reaches the parent is the outcome's text: "done" when the body returns, otherwise the
    // error's message. Hence a throw here instead of an EXPECT.
    if (titles.size() != 1 || titles[0].after != "GuardLvl:77  ") throw UserError("wrong titles");
  });
  EXPECT_EQ(outcome, "done");
}

// The read error has a box of its own ("Ошибка", the error icon), shown once
// the progress window is gone; its second line says why.
TEST_F(SheetCommandsTest, AnUnreadableSheetIsReportedAfterTheProgressAndChangesNothing) {
  struct Case {
    const char* what;
    std::string name;
    std::string text;
    std::string reason;  // a part of the message's second line
  };
  // Rows and columns in the reasons count from 1: the snowman is in the fifth cell of the second
  // line.
  const Case cases[] = {
      {"open quote", "quote.csv", "1001,\"Orc,25\n", "строке 1"},
      {"text cp1251 lacks", "snowman.csv", "1001,Orc,25,Passive,,\n1002,Elf,3,Passive,\xE2\x98\x83,\n",
       "Строка 2, столбец 5"},
      // Read as .xls, whatever the file holds; a CSV text is no workbook.
      {"other extension", "monsters.txt", "1001,Orc,25,Aggressive,x2,\n", ""},
      {"missing file", "missing.csv", "", ""},
  };
  Open(NpcNamesKind(), kNpcRows);
  for (const Case& c : cases) {
    // All cases share one window and one open table, so the records start empty for each, and a
    // change made by one case would show in those after it.
    window.log.clear();
    window.messages.clear();
    window.kinds.clear();
    // An empty text means that no file is written, only its path is answered.
    dialogs.openAnswers.push_back(c.text.empty() ? folder.File(c.name) : folder.Write(c.name, T(c.text)));
    editor.Dispatch(kSyncTitlesCommand);
    ASSERT_EQ(window.messages.size(), 1u) << c.what;
    EXPECT_EQ(window.kinds[0], MessageKind::ReadError) << c.what;
    const std::string& message = window.messages[0];
    EXPECT_EQ(message.substr(0, message.find('\n')), "Ошибка считывания из Excel файла") << c.what;
    // The search starts at the line break, so a reason found only in the first line does not
    // count. An empty reason matches at the break itself, and so still requires the message to
    // have a second line.
    EXPECT_NE(message.find(c.reason, message.find('\n')), std::string::npos) << c.what << ": " << message;
    ASSERT_GE(window.log.size(), 2u);
    EXPECT_EQ(Log(window.log.end() - 2, window.log.end()), (Log{"end", "message"})) << c.what;
    EXPECT_EQ(RowsOf(grid), kNpcRows) << c.what;
    EXPECT_FALSE(editor.IsModified()) << c.what;
  }
}

// Import replaces every row of the open table by the sheet's, as one step
// that undoes and redoes; the blank last row stays.
TEST_F(SheetCommandsTest, ImportReplacesTheRowsAsOneUndoableStep) {
  Open(NpcNamesKind(), kNpcRows);
  dialogs.openAnswers.push_back(folder.Write("npc.csv", T("Id,Название,Цвет,Ник\n"
                                                          "7,Гном,000000FF,Страж\n"
                                                          "8,Dwarf,00000000,\n")));
  editor.Dispatch(kImportCommand);
  EXPECT_TRUE(window.messages.empty()) << window.messages.front();
  // The sheet is UTF-8 but the grid holds cp1251: these bytes are "Гном" and "Страж". The header
  // row of the sheet is left out.
  const Rows imported = {{"7", "\xC3\xED\xEE\xEC", "000000FF", "\xD1\xF2\xF0\xE0\xE6"},
                         {"8", "Dwarf", "00000000", ""}};
  EXPECT_EQ(RowsOf(grid), imported);
  EXPECT_EQ(grid.RowCount(), 3) << "two rows and the blank last one";
  EXPECT_EQ(grid.ColumnCount(), 4);
  EXPECT_TRUE(editor.IsModified());
  EXPECT_EQ(window.log.back(), "end");

  editor.Undo();
  EXPECT_EQ(RowsOf(grid), kNpcRows);
  // Going back to the rows as they were opened also takes the modified mark away.
  EXPECT_FALSE(editor.IsModified());
  editor.Redo();
  EXPECT_EQ(RowsOf(grid), imported);
  editor.Undo();
  EXPECT_EQ(RowsOf(grid), kNpcRows);
}

// A cell the table cannot take is named by the sheet's file, row and
// column, and the table stays as it was.
TEST_F(SheetCommandsTest, ImportOfABadCellNamesItAndChangesNothing) {
  struct Case {
    const char* what;
    std::string name;
    std::string text;
    std::vector<std::string> named;
  };
  // The rows named count from 1 and include a header: the bad id "x" is in the second row of data
  // but in row 3 of the sheet. "wide.csv" has five cells where the table has four columns.
  const Case cases[] = {
      {"not a number",
       "ids.csv",
       "Id,Название,Цвет,Ник\n1,a,00000000,\nx,b,00000000,\n",
       {"ids.csv", "3", "Id"}},
      {"a character cp1251 lacks",
       "snow.csv",
       "1,a,00000000,\n2,b,00000000,\xE2\x98\x83\n",
       {"snow.csv", "Строка 2", "«Ник»", "☃"}},
      {"too many cells", "wide.csv", "1,a,00000000,t,extra\n", {"wide.csv", "1"}},
      {"an open quote", "quote.csv", "1,a,00000000,t\n2,\"b,00000000,t\n", {"quote.csv", "строке 2"}},
      {"no row of the table",
       "header.csv",
       "Id,Название,Цвет,Ник\n,,,\n",
       {"header.csv", "в листе нет ни одной строки таблицы"}},
  };
  Open(NpcNamesKind(), kNpcRows);
  for (const Case& c : cases) {
    window.messages.clear();
    dialogs.openAnswers.push_back(folder.Write(c.name, T(c.text)));
    editor.Dispatch(kImportCommand);
    ASSERT_EQ(window.messages.size(), 1u) << c.what;
    for (const std::string& part : c.named)
      EXPECT_NE(window.messages[0].find(part), std::string::npos) << c.what << ": " << window.messages[0];
    EXPECT_EQ(RowsOf(grid), kNpcRows) << c.what;
    EXPECT_FALSE(editor.IsModified()) << c.what;
    // A refused import must not leave an empty step that the user could undo.
    EXPECT_FALSE(editor.CanUndo()) << c.what;
  }
}

// A 1 MB shared string in 4 000 cells of an .xlsx of a few kilobytes: the
// import is refused with its reason, in a child process whose memory is
// limited, and the table stays as it was.
TEST_F(SheetCommandsTest, ImportOfASheetThatWouldTakeGigabytesChangesNothing) {
  const std::string path = folder.File("strings.xlsx");
  {
    // The block ends the writer and closes the stream, so that the whole package is on disk before
    // the import opens it.
    std::ofstream out(path, std::ios::binary);
    ZipWriter zip(out, 9);
    const std::string rels = "http://schemas.openxmlformats.org/package/2006/relationships";
    const std::string type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    zip.Begin("_rels/.rels");
    zip.Write("<Relationships xmlns=\"" + rels + "\"><Relationship Id=\"rId1\" Type=\"" + type +
              "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    zip.Begin("xl/workbook.xml");
    zip.Write("<workbook xmlns=\"" + main + "\" xmlns:r=\"" + type +
              "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    zip.Begin("xl/_rels/workbook.xml.rels");
    zip.Write("<Relationships xmlns=\"" + rels + "\"><Relationship Id=\"rId1\" Type=\"" + type +
              "worksheet\" Target=\"sheet.xml\"/></Relationships>");
    zip.Begin("xl/sharedStrings.xml");
    // 1 << 20 is 1,048,576 letters, all the same, which deflate shrinks to about a thousandth.
    zip.Write("<sst xmlns=\"" + main + "\"><si><t>" + std::string(1 << 20, 'x') + "</t></si></sst>");
    zip.Begin("xl/sheet.xml");
    zip.Write("<worksheet xmlns=\"" + main + "\"><sheetData>");
    // Every cell is only a reference to string 0. Copied out for each cell, the texts would take
    // 4,000 times 1 MB, about 4 GB.
    for (int r = 1; r <= 4000; ++r)
      zip.Write("<row><c r=\"B" + std::to_string(r) + "\" t=\"s\"><v>0</v></c></row>");
    zip.Write("</sheetData></worksheet>");
    zip.Finish();
  }
  Open(NpcNamesKind(), kNpcRows);
  dialogs.openAnswers.push_back(path);
  const std::string outcome = OutcomeInChild([&] {
    editor.Dispatch(kImportCommand);
    // The command changes the child's copy of the grid and window, so they have to be checked in
    // here and not after the child has ended.
    if (RowsOf(grid) != kNpcRows || editor.IsModified() || window.messages.size() != 1)
      throw UserError("the table changed or no one message was shown");
    // The body throws in every case, handing the message to the parent as the outcome; "done"
    // would fail both searches below.
    throw UserError(window.messages[0]);
  });
  EXPECT_NE(outcome.find("strings.xlsx"), std::string::npos) << outcome;
  EXPECT_NE(outcome.find("тексты листа заняли бы в памяти больше"), std::string::npos) << outcome;
}

// Export and synchronisation through the editor: the exported sheet comes
// back, and the new titles undo as one step.
TEST_F(SheetCommandsTest, ExportThenSynchroniseAndUndo) {
  // The rows are plain ASCII, so the exported file can be compared with them directly. One title
  // is filled and one empty, and the second colour differs from zero.
  const Rows source = {{"1", "Orc", "00000000", "Guard"}, {"2", "Elf", "000000FF", ""}};
  Open(NpcNamesKind(), source);
  dialogs.saveAnswers.push_back(folder.File("npc.csv"));
  editor.Dispatch(kExportCommand);
  EXPECT_EQ(ReadCsv("npc.csv"), source);

  dialogs.openAnswers.push_back(folder.Write("levels.csv", T("1,Orc,3,Aggressive,,\n2,Elf,4,Passive,,\n")));
  editor.Dispatch(kSyncTitlesCommand);
  EXPECT_TRUE(window.messages.empty()) << window.messages.front();
  // "Guard" gains "Lvl:3", the * of "Aggressive" and two spaces; the empty title of the passive
  // row becomes just the level and the spaces.
  EXPECT_EQ(grid.GetCellText(3, 0), "GuardLvl:3*  ");
  EXPECT_EQ(grid.GetCellText(3, 1), "Lvl:4  ");
  // Both titles were changed, so a single Undo that brings back all of source shows that they were
  // one step.
  editor.Undo();
  EXPECT_EQ(RowsOf(grid), source);
  EXPECT_FALSE(editor.IsModified());
}

}  // namespace
}  // namespace orvanel::test
