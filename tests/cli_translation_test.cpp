// The translators' commands of the tool: export to and import from PO,
// merge of a new version, find across tables and diff by key.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "cli_run.h"
#include "editor_fakes.h"
#include "exchange/po_file.h"
#include "tables/unicode.h"
#include "test_support.h"

namespace orvanel::test {
namespace {

// Tables hold cp1251, so expected cells go through this. The result is taken without a check: the
// text may have only characters that cp1251 has.
std::string Cp(const std::string& utf8) { return *Utf8ToCp1251(utf8); }

const FileKind& Items() { return *FindFileKind("itemname-e.dat"); }
const FileKind& Npcs() { return *FindFileKind("npcname-e.dat"); }
const FileKind& Skills() { return *FindFileKind("skillname-e.dat"); }

class CliTranslationTest : public ::testing::Test {
 protected:
  TempFolder folder;
  // Saves the rows as a table of the kind and gives back its path. For a name with a folder in it,
  // such as old/npcname-e.dat, the tests make the folder first.
  std::string Table(const std::string& name, const FileKind& kind, const Rows& rows) {
    return folder.Write(name, WriteRows(kind, rows));
  }
  Rows Read(const std::string& name, const FileKind& kind) { return ReadRows(kind, folder.Read(name)); }
  std::string Text(const std::string& name) {
    const Bytes bytes = folder.Read(name);
    return std::string(bytes.begin(), bytes.end());
  }
};

TEST_F(CliTranslationTest, APoFileGoesOutAndItsTranslationsComeBack) {
  const std::string table = Table(
      "itemname-e.dat", Items(), {{"1", "Sword", "", "Sharp", "00000001"}, {"2", "Bow", "", "", "00000000"}});
  const std::string po = folder.File("ru.po");
  ToolRun run = RunInProcess({"export", table, po});
  ASSERT_EQ(run.status, 0) << run.err;
  std::string text = Text("ru.po");
  for (const char* part : {"msgctxt \"1|name\"\nmsgid \"Sword\"\nmsgstr \"\"", "msgctxt \"2|name\"",
                           "#. max-length:16382\n#: itemname-e.dat:1\nmsgctxt \"1|description\"",
                           "X-Table-Kind: itemname-e.dat"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;

  // A translator fills one entry, marks one fuzzy and leaves one.
  const std::string filled =
      folder.Write("filled.po", T("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                  "msgctxt \"1|Название\"\nmsgid \"Sword\"\nmsgstr \"Меч\"\n\n"
                                  "#, fuzzy\nmsgctxt \"1|Описание\"\nmsgid \"Sharp\"\nmsgstr \"Острый\"\n\n"
                                  "msgctxt \"9|Название\"\nmsgid \"Axe\"\nmsgstr \"Топор\"\n"));
  run = RunInProcess({"import", filled, folder.File("out"), "--into", table});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err,
            filled + ": переведено 1, неточных (fuzzy) 1, устарело 0, нет в таблице 1, без перевода 0\n");
  EXPECT_EQ(Read("out.dat", Items()),
            (Rows{{"1", "Меч", "", "Sharp", "00000001"}, {"2", "Bow", "", "", "00000000"}}));

  // Exported again beside the translated table, the translation fills msgstr.
  run = RunInProcess({"export", table, folder.File("again.po"), "--translation", folder.File("out.dat"),
                      "--kind", "itemname-e.dat"});
  ASSERT_EQ(run.status, 0) << run.err;
  text = Text("again.po");
  EXPECT_NE(text.find("msgid \"Sword\"\nmsgstr \"Меч\""), std::string::npos) << text;
  EXPECT_NE(text.find("msgid \"Bow\"\nmsgstr \"\""), std::string::npos) << text;
}

TEST_F(CliTranslationTest, AnImportThatCannotBeDoneWritesNothing) {
  const std::string table = Table("npcname-e.dat", Npcs(), {{"1", "Guard", "00000000", ""}});
  const std::string foreign =
      folder.Write("ru.po", T("msgctxt \"1|Название\"\nmsgid \"Guard\"\nmsgstr \"Őr\"\n"));
  const std::string broken = folder.Write("broken.po", T("msgid \"Guard\nmsgstr \"\"\n"));
  const std::string out = folder.File("out.dat");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string says;
  };
  // Status 1 is for trouble in a file, 2 for wrong words: an import from PO without --into, and
  // --translation with an output that is not PO.
  const Case cases[] = {
      {{"import", foreign, out, "--into", table},
       1,
       foreign + ": строка 3 (1|Название): в переводе есть символ «Ő»"},
      {{"import", broken, out, "--into", table}, 1, broken + ": не читается как PO-файл: строка "},
      {{"import", foreign, out}, 2, "orvanel-dat: import: для перевода нужен ключ --into ORIGINAL"},
      {{"import", folder.File("none.po"), out, "--into", table},
       1,
       folder.File("none.po") + ": нет такого файла."},
      {{"export", table, folder.File("x.csv"), "--translation", table},
       2,
       "orvanel-dat: export: --translation"},
  };
  for (const Case& c : cases) {
    const ToolRun run = RunInProcess(c.args);
    EXPECT_EQ(run.status, c.status) << c.says << ": " << run.err;
    EXPECT_EQ(run.err.rfind(c.says, 0), 0u) << run.err;
    EXPECT_FALSE(folder.Exists("out.dat")) << c.says;
    EXPECT_FALSE(folder.Exists("x.csv")) << c.says;
  }
}

TEST_F(CliTranslationTest, MergeCarriesTheTranslationAndReportsTheRest) {
  std::filesystem::create_directories(folder.File("old"));
  std::filesystem::create_directories(folder.File("new"));
  std::filesystem::create_directories(folder.File("ru"));
  Table("old/npcname-e.dat", Npcs(), {{"1", "Guard", "00000000", "Keeper"}, {"2", "Elder", "00000000", ""}});
  Table("new/npcname-e.dat", Npcs(),
        {{"1", "Guard", "000000FF", "Gatekeeper"}, {"3", "Baker", "00000000", ""}});
  Table("ru/npcname-e.dat", Npcs(),
        {{"1", Cp("Страж"), "00000000", Cp("Хранитель")}, {"2", Cp("Старец"), "00000000", ""}});
  const ToolRun run = RunInProcess({"merge", folder.File("old/npcname-e.dat"),
                                    folder.File("new/npcname-e.dat"), folder.File("ru/npcname-e.dat"),
                                    folder.File("out"), "--report", folder.File("report.csv")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err,
            folder.File("out.dat") +
                ": записей 2: переводов перенесено 1, изменённых текстов 1, новых записей 1, удалённых 1\n");
  EXPECT_EQ(Read("out.dat", Npcs()),
            (Rows{{"1", Cp("Страж"), "000000FF", "Gatekeeper"}, {"3", "Baker", "00000000", ""}}));
  EXPECT_EQ(Text("report.csv"),
            "\xEF\xBB\xBFkey,column,original,translation,limit,change,old_original,old_translation\n"
            "1,title,Gatekeeper,,254,изменено,Keeper,Хранитель\n"
            "3,name,Baker,,254,новое,,\n"
            "2,name,Elder,,254,удалено,Elder,Старец\n");
  // The report, filled in by the translator, goes back into the merged table.
  std::string filled = Text("report.csv");
  filled.replace(filled.find("Gatekeeper,,"), 12, "Gatekeeper,Привратник,");
  filled.replace(filled.find("Baker,,"), 7, "Baker,Пекарь,");
  folder.Write("filled.csv", T(filled));
  const ToolRun back = RunInProcess({"import", folder.File("filled.csv"), folder.File("final"), "--into",
                                     folder.File("out.dat"), "--kind", "npcname-e.dat"});
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(Read("final.dat", Npcs()),
            (Rows{{"1", Cp("Страж"), "000000FF", Cp("Привратник")}, {"3", Cp("Пекарь"), "00000000", ""}}));
}

TEST_F(CliTranslationTest, StandardInputAndOutputStandForATable) {
  const Bytes table = WriteRows(Npcs(), {{"1", "Guard", "00000000", ""}});
  const std::string po = folder.File("npc.po");
  ToolRun run =
      RunInProcess({"export", "-", po, "--kind", "npcname-e.dat"}, std::string(table.begin(), table.end()));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string filled =
      folder.Write("ru.po", T("msgctxt \"1|Название\"\nmsgid \"Guard\"\nmsgstr \"Страж\"\n"));
  // The first dash is the output and the one after --into the original table, so each stream is
  // used once.
  run = RunInProcess({"import", filled, "-", "--into", "-", "--kind", "npcname-e.dat"},
                     std::string(table.begin(), table.end()));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadRows(Npcs(), Bytes(run.out.begin(), run.out.end())),
            (Rows{{"1", Cp("Страж"), "00000000", ""}}));
}

TEST_F(CliTranslationTest, FindPrintsEveryCellThatHoldsTheText) {
  const std::string items =
      Table("itemname-e.dat", Items(), {{"1", "Меч", "", Cp("Острый МЕЧ"), "00000000"}});
  const std::string npcs = Table("npcname-e.dat", Npcs(), {{"5", "Guard", "00000000", Cp("мечник")}});
  const std::string skills = Table("skillname-e.dat", Skills(), {{"7", "1", "Fire", "Burns"}});
  const std::string other = folder.Write("notes.dat", T("x"));
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
  };
  const Case cases[] = {
      {{"find", "меч", items, npcs, skills},
       0,
       items + ",1,1,name,Меч\n" + items + ",1,1,description,Острый МЕЧ\n" + npcs + ",1,5,title,мечник\n"},
      {{"find", "МЕЧ", items, npcs, skills, "--exact"}, 0, items + ",1,1,description,Острый МЕЧ\n"},
      {{"find", "burn", skills, items}, 0, skills + ",1,7/1,description,Burns\n"},
      {{"find", "Ice", items, npcs, skills}, 1, ""},
      {{"find", "Ő", items}, 1, ""},
      {{"find", "7", other, skills}, 0, skills + ",1,7/1,id,7\n"},
      {{"find", "", items}, 2, ""},
      {{"find", "Fire"}, 2, ""},
  };
  for (const Case& c : cases) {
    const ToolRun run = RunInProcess(c.args);
    EXPECT_EQ(run.status, c.status) << c.args[1] << ": " << run.err;
    EXPECT_EQ(run.out, c.out) << c.args[1];
  }
  EXPECT_EQ(RunInProcess({"find", "7", other, skills}).err,
            other + ": пропущен — вид таблицы по имени не ясен; задайте --kind NAME.\n");
}

// A file that cannot be read is told on one line and left, and the others
// are searched, with --kind or without; "-" is standard input.
TEST_F(CliTranslationTest, FindTellsAnUnreadableFileTheSameWithOrWithoutKind) {
  const std::string skills = Table("skillname-e.dat", Skills(), {{"7", "1", "Fire", "Burns"}});
  const std::string missing = folder.File("gone.dat");
  const std::string sub = folder.File("tables");
  std::filesystem::create_directory(sub);
  const std::string found = skills + ",1,7/1,name,Fire\n";
  const std::pair<std::string, std::string> unreadable[] = {
      {missing, missing + ": нет такого файла.\n"},
      {sub, sub + ": это папка, а не файл.\n"},
  };
  for (const auto& [file, line] : unreadable)
    for (const bool withKind : {false, true}) {
      std::vector<std::string> args{"find", "Fire", file, skills};
      if (withKind) args.insert(args.end(), {"--kind", "skillname-e.dat"});
      const ToolRun run = RunInProcess(args);
      EXPECT_EQ(run.status, 2) << file << (withKind ? " with --kind" : "");
      EXPECT_EQ(run.err, line) << (withKind ? "with --kind" : "without");
      EXPECT_EQ(run.out, found) << (withKind ? "with --kind" : "without");
    }
  const ToolRun piped =
      RunInProcess({"find", "Fire", "-", "--kind", "skillname-e.dat"}, Text("skillname-e.dat"));
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.out, "-,1,7/1,name,Fire\n");
  EXPECT_EQ(RunInProcess({"find", "Fire", "-"}, Text("skillname-e.dat")).status, 2) << "- needs --kind";
}

// The report and OUT cannot be one file: one of the two would be lost.
TEST_F(CliTranslationTest, MergeRefusesAReportThatIsOut) {
  const std::string npcs = Table("npcname-e.dat", Npcs(), {{"1", "Guard", "00000000", ""}});
  for (const std::string& report : {folder.File("out.dat"), folder.File("./out.dat")}) {
    const ToolRun run = RunInProcess({"merge", npcs, npcs, npcs, folder.File("out"), "--report", report});
    EXPECT_EQ(run.status, 2) << report << ": " << run.err;
    EXPECT_NE(run.err.find("--report"), std::string::npos) << run.err;
    EXPECT_FALSE(folder.Exists("out.dat")) << report;
  }
}

TEST_F(CliTranslationTest, DiffByKeyMatchesRecordsByTheirKindsKey) {
  // Column 0 repeats, so a plain diff matches by the record key, as --key does, and says so.
  std::filesystem::create_directories(folder.File("a"));
  std::filesystem::create_directories(folder.File("b"));
  Table("a/skillname-e.dat", Skills(), {{"7", "1", "Fire", ""}, {"7", "2", "Fire II", ""}});
  Table("b/skillname-e.dat", Skills(), {{"7", "2", "Fire II", ""}, {"7", "3", "Fire III", ""}});
  const std::string a = folder.File("a/skillname-e.dat"), b = folder.File("b/skillname-e.dat");
  const ToolRun plain = RunInProcess({"diff", a, b});
  EXPECT_EQ(plain.out, "+,7,3,Fire III,\n-,7,1,Fire,\n");
  EXPECT_EQ(plain.err, "diff: столбец 0 повторяется; строки сопоставлены по ключу записи (id, level).\n");
  const ToolRun run = RunInProcess({"diff", a, b, "--key"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.out, "+,7,3,Fire III,\n-,7,1,Fire,\n");
  EXPECT_EQ(RunInProcess({"diff", a, a, "--key"}).status, 0);
}

TEST_F(CliTranslationTest, MachineOutputNamesColumnsByIdInEveryLanguage) {
  const std::string npcs = Table("npcname-e.dat", Npcs(), {{"5", "Guard", "00000000", "x"}});
  for (const char* language : {"ru", "en"}) {
    const ToolRun dump = RunInProcess({"--lang", language, "dump", npcs, "--header"});
    ASSERT_EQ(dump.status, 0) << dump.err;
    EXPECT_EQ(dump.out, "id,name,colour,title\n5,Guard,00000000,x\n") << language;
    // The header row is taken as one, not as a record.
    const ToolRun back =
        RunInProcess({"import", "-", "-", "--kind", "npcname-e.dat", "--format", "csv"}, dump.out);
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(ReadRows(Npcs(), Bytes(back.out.begin(), back.out.end())),
              (Rows{{"5", "Guard", "00000000", "x"}}));
    const ToolRun help = RunInProcess({"--lang", language, "help", "npcname-e.dat"});
    ASSERT_EQ(help.status, 0) << help.err;
    EXPECT_NE(help.out.find("\tname\t"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("254"), std::string::npos) << "the name's limit: " << help.out;
  }
  EXPECT_EQ(RunInProcess({"dump", npcs, "--header", "--format", "json"}).status, 2);
}

TEST_F(CliTranslationTest, CheckListsWhatATranslatorShouldLookAtAndExitsOneWhenItFindsAny) {
  std::filesystem::create_directories(folder.File("ru"));
  std::filesystem::create_directories(folder.File("en"));
  const std::string ru =
      Table("ru/npcname-e.dat", Npcs(), {{"1", Cp("Страж"), "00000000", Cp("$s1 у ворот")}});
  const std::string good = Table("en/npcname-e.dat", Npcs(), {{"1", "Guard", "00000000", "$s1 at the gate"}});
  ToolRun run = RunInProcess({"check", ru, good});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(run.out, "");
  Table("en/npcname-e.dat", Npcs(), {{"1", Cp("Страж"), "00000000", "at the gate"}});
  run = RunInProcess({"check", ru, good});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.out, "1,name,не переведено: как в оригинале,Страж\n1,title,нет «$s1»,at the gate\n");

  // A PO file is checked by itself, its limits taken from the kind it names.
  const std::string po = folder.Write(
      "en.po",
      T("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\nX-Table-Kind: npcname-e.dat\\n\"\n\n"
        "msgctxt \"1|name\"\nmsgid \"Страж\"\nmsgstr \"" +
        std::string(255, 'x') +
        "\"\n\n"
        "#, fuzzy\nmsgctxt \"1|title\"\nmsgid \"$s1 у ворот\"\nmsgstr \"$s1 at the gate\"\n"));
  run = RunInProcess({"check", po});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.out, "6,1|name,\"длиннее поля: 255 знаков, а помещается 254\"," + std::string(255, 'x') +
                         "\n11,1|title,неточный (fuzzy),$s1 at the gate\n");
  EXPECT_EQ(RunInProcess({"check", ru}).status, 2) << "one table alone is a usage error";
}

TEST_F(CliTranslationTest, ABilingualSheetGoesOutAndComesBackThroughEveryFormat) {
  std::filesystem::create_directories(folder.File("ru"));
  std::filesystem::create_directories(folder.File("en"));
  const std::string ru =
      Table("ru/npcname-e.dat", Npcs(),
            {{"1", Cp("Страж"), "00000000", Cp("$s1 у ворот")}, {"2", Cp("Кузнец"), "00000000", ""}});
  const std::string en =
      Table("en/npcname-e.dat", Npcs(),
            {{"1", "Guard", "00000000", "$s1 at the gate"}, {"2", "Smith", "00000000", ""}});
  for (const char* extension : {".xlsx", ".xls", ".ods", ".csv"}) {
    const std::string sheet = folder.File(std::string("bilingual") + extension);
    ToolRun run = RunInProcess({"export", ru, sheet, "--bilingual", "--translation", en});
    ASSERT_EQ(run.status, 0) << extension << ": " << run.err;
    const std::string out = folder.File("out-npcname-e.dat");
    run = RunInProcess({"import", sheet, out, "--into", ru, "--kind", "npcname-e.dat"});
    ASSERT_EQ(run.status, 0) << extension << ": " << run.err;
    EXPECT_EQ(folder.Read("out-npcname-e.dat"), folder.Read("en/npcname-e.dat")) << extension;
  }
  const std::string csv = folder.File("bilingual.csv");
  ASSERT_EQ(RunInProcess({"export", ru, csv, "--bilingual"}).status, 0);
  EXPECT_EQ(Text("bilingual.csv"),
            "\xEF\xBB\xBFkey,column,original,translation,limit\n1,name,Страж,,254\n1,title,$s1 у ворот,,254\n"
            "2,name,Кузнец,,254\n");
  // A translation too long for its field is named by the sheet's row and key.
  folder.Write("filled.csv", T("key,column,original,translation,limit\n1,name,Страж,Guard,254\n"
                               "2,name,Кузнец," +
                               std::string(255, 'x') + ",254\n"));
  const ToolRun refused =
      RunInProcess({"import", folder.File("filled.csv"), folder.File("x.dat"), "--into", ru});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("строка 3 (2|name): перевод длиннее поля: 255 знаков, а помещается 254"),
            std::string::npos)
      << refused.err;
}

TEST_F(CliTranslationTest, AMergeIntoPoKeepsEachTranslationsStateAndSuggestsForChangedTexts) {
  std::filesystem::create_directories(folder.File("old"));
  std::filesystem::create_directories(folder.File("new"));
  const std::string older = Table(
      "old/npcname-e.dat", Npcs(),
      {{"1", "Guard", "00000000", "Keeper"}, {"2", "OK", "00000000", ""}, {"3", "Elder", "00000000", ""}});
  const std::string newer = Table("new/npcname-e.dat", Npcs(),
                                  {{"1", "Guard", "00000000", "Gatekeeper"},
                                   {"2", "OK", "00000000", ""},
                                   {"3", "Elder", "00000000", ""},
                                   {"4", "Baker", "00000000", ""}});
  // "OK" is translated as itself; "Elder" is not translated yet.
  const std::string translated = folder.Write(
      "ru.po", T("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\nLanguage: ru\\n\"\n\n"
                 "msgctxt \"1|name\"\nmsgid \"Guard\"\nmsgstr \"Страж\"\n\n"
                 "msgctxt \"1|Ник\"\nmsgid \"Keeper\"\nmsgstr \"Хранитель\"\n\n"
                 "msgctxt \"2|name\"\nmsgid \"OK\"\nmsgstr \"OK\"\n\n"
                 "msgctxt \"3|name\"\nmsgid \"Elder\"\nmsgstr \"\"\n"));
  const std::string out = folder.File("merged.po");
  const ToolRun run = RunInProcess({"merge", older, newer, translated, out});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, out + ": переведено 2, подсказок (fuzzy) 1, без перевода 2\n");
  const PoCatalog merged = ReadPoFile(out);
  EXPECT_EQ(PoHeaderField(merged.header, "Language"), "ru");
  std::vector<std::tuple<std::string, std::string, bool, std::string>> entries;
  for (const PoEntry& entry : merged.entries)
    entries.emplace_back(entry.context, entry.translation, entry.fuzzy, entry.previous);
  const std::vector<std::tuple<std::string, std::string, bool, std::string>> expected = {
      {"1|name", "Страж", false, ""}, {"1|title", "Хранитель", true, "Keeper"},
      {"2|name", "OK", false, ""},    {"3|name", "", false, ""},
      {"4|name", "", false, ""},
  };
  EXPECT_EQ(entries, expected);
  if (HaveGettextTools()) {
    EXPECT_EQ(std::system(("msgfmt -c -o /dev/null '" + out + "'").c_str()), 0);
  }
}

TEST_F(CliTranslationTest, AJsonImportNamesEveryBadLineInOneRun) {
  const std::string lines =
      "{\"id\":\"1\",\"name\":\"a\",\"colour\":\"00000000\"}\n"
      "{\"id\":\"2\",\"nick\":\"b\"}\n"        // no such column
      "[1]\n"                                  // no object
      "{\"id\":\"3\",\"name\":\"\u0150\"}\n";  // a character cp1251 lacks
  const ToolRun run =
      RunInProcess({"import", "-", folder.File("out"), "--kind", "npcname-e.dat", "--format", "json"}, lines);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.rfind("стандартный ввод: ошибок: 3:\n  Строка 2: ", 0), 0u) << run.err;
  for (const char* line : {"\n  Строка 3: ", "\n  Строка 4, "})
    EXPECT_NE(run.err.find(line), std::string::npos) << line << "\n" << run.err;
  EXPECT_FALSE(std::filesystem::exists(folder.File("out.dat")));
}

TEST_F(CliTranslationTest, ASheetImportNamesEveryRefusedCellInOneRun) {
  folder.Write("sheet.csv",
               T("1,a,00000000,\n2,\xC5\x90,00000000,\n3,c,00000000,\xC5\x92\n4,\xC5\x91,00000000,\n"));
  const ToolRun run =
      RunInProcess({"import", folder.File("sheet.csv"), folder.File("out"), "--kind", "npcname-e.dat"});
  EXPECT_EQ(run.status, 1);
  for (const char* fault : {"ошибок: 3:", "\n  Строка 2, столбец «Название»", "\n  Строка 3, столбец «Ник»",
                            "\n  Строка 4, столбец «Название»"})
    EXPECT_NE(run.err.find(fault), std::string::npos) << fault << "\n" << run.err;
  EXPECT_FALSE(std::filesystem::exists(folder.File("out.dat")));
}

}  // namespace
}  // namespace orvanel::test
