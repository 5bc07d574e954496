// The tool speaks Russian unless asked for English, by --lang or by the
// locale: one line of each of a table of commands in both languages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include "cli_run.h"
#include "editor_fakes.h"
#include "tables/ui_text.h"
#include "test_support.h"

namespace orvanel::test {
namespace {

// One NPC with id 1, the name "a", an empty second text and colour 0; the JSON case below prints
// exactly this row.
const Bytes kNpcFile = DatFile(Cat({Dword(1), B({2, 'a', 0}), B({0}), Dword(0)}), 1);

// The line of text at index, with the folder's path taken out of it.
std::string LineOf(const std::string& text, int index, const std::string& folder) {
  // Steps over index line breaks. In "a\nb\n", index 1 finds the break at 1 and starts at 2,
  // giving "b". Index 2 gives an empty line, and index 3 is the first to be reported as absent.
  std::size_t start = 0;
  for (int i = 0; i < index && start != std::string::npos; ++i) {
    start = text.find('\n', start);
    if (start != std::string::npos) ++start;
  }
  if (start == std::string::npos) return "(no such line)";
  // On a last line without a break, find gives npos; the count is then huge and substr cuts it at
  // the end of the text.
  std::string line = text.substr(start, text.find('\n', start) - start);
  // The path comes without its closing slash, so one character more is erased: "/tmp/x/junk.bin"
  // becomes "junk.bin". The loop is needed because a line may name several files.
  for (std::size_t at = line.find(folder); at != std::string::npos; at = line.find(folder))
    line.erase(at, folder.size() + 1);
  return line;
}

// The members are initialised in this order and the later ones use folder, so it must stay first.
// Forty letters z fit no table kind, and the name junk.bin tells none either.
class CliLanguageTest : public ::testing::Test {
 protected:
  TempFolder folder;
  std::string npc = folder.Write("npcname-e.dat", kNpcFile);
  std::string junk = folder.Write("junk.bin", T(std::string(40, 'z')));
  // Drops the last character of the path, the separator, which LineOf takes away by itself.
  std::string folderPath = folder.File("").substr(0, folder.File("").size() - 1);
};

TEST_F(CliLanguageTest, EveryCommandSpeaksTheLanguageAskedFor) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    bool onOut;  // the line is on standard output, else on standard error
    int line;
    const char* russian;
    const char* english;
  };
  const Case cases[] = {
      {{"frobnicate"},
       "",
       false,
       0,
       "orvanel-dat: неизвестная команда: frobnicate",
       "orvanel-dat: unknown command: frobnicate"},
      {{"frobnicate"}, "", false, 1, "подробнее: orvanel-dat --help", "more: orvanel-dat --help"},
      {{"dump", "--bogus"},
       "",
       false,
       0,
       "orvanel-dat: неизвестный ключ: --bogus",
       "orvanel-dat: unknown option: --bogus"},
      {{"diff", npc},
       "",
       false,
       0,
       "orvanel-dat: diff: имён файлов дано 1; нужно: orvanel-dat diff A B [--kind NAME] [--key]",
       "orvanel-dat: diff: 1 file names given; usage: orvanel-dat diff A B [--kind NAME] [--key]"},
      {{"help"}, "", true, 0, "использование: orvanel-dat КОМАНДА ...", "usage: orvanel-dat COMMAND ..."},
      {{"help", "dump"},
       "",
       true,
       1,
       "печатает строки таблицы FILE как CSV или JSON Lines на стандартный вывод",
       "prints the rows of the table FILE as CSV or JSON Lines on standard output"},
      {{"dump", folder.File("gone-e.dat")},
       "",
       false,
       0,
       "gone-e.dat: нет такого файла.",
       "gone-e.dat: no such file."},
      {{"dump", npc, "--format", "json"},
       "",
       true,
       0,
       // Keys are the columns' ids in every language, so that one filter serves both.
       "{\"id\":\"1\",\"name\":\"a\",\"colour\":\"00000000\",\"title\":\"\"}",
       "{\"id\":\"1\",\"name\":\"a\",\"colour\":\"00000000\",\"title\":\"\"}"},
      {{"import", "-", folder.File("out"), "--kind", "npcname-e.dat", "--format", "csv"},
       "x,a,00000000,\n",
       false,
       0,
       "стандартный ввод: Строка 1, столбец «Id»: «x» — нужно целое число от -2147483648 до 4294967295. "
       "Файл не записан.",
       "standard input: Row 1, column \"Id\": \"x\": needs a whole number from -2147483648 to 4294967295. "
       "The file was not written."},
      {{"kind", junk},
       "",
       false,
       0,
       "junk.bin: файл не подходит ни к одному виду таблицы.",
       "junk.bin: the file fits no table kind."},
      {{"resave", npc, folder.File("page"), "--kind", "mlist.htm"},
       "",
       false,
       0,
       "orvanel-dat: «npcname-e.dat» — имя таблицы «npcname-e.dat», а --kind задаёт «mlist.htm»",
       "orvanel-dat: \"npcname-e.dat\" is the name of the table \"npcname-e.dat\", but --kind says "
       "\"mlist.htm\""},
      {{"find", "", npc},
       "",
       false,
       0,
       "orvanel-dat: find: TEXT не может быть пустым",
       "orvanel-dat: find: TEXT cannot be empty"},
      {{"dump", junk},
       "",
       false,
       0,
       "junk.bin: «junk.bin» — неизвестный вид таблицы; задайте --kind NAME, одно из: systemmsg-e.dat, "
       "sysstring-e.dat, skillname-e.dat, npcname-e.dat, obscene-e.dat, actionname-e.dat, itemname-e.dat, "
       "skillgrp.dat, mlist.htm.",
       "junk.bin: \"junk.bin\" is no known table kind; give --kind NAME, one of: systemmsg-e.dat, "
       "sysstring-e.dat, skillname-e.dat, npcname-e.dat, obscene-e.dat, actionname-e.dat, itemname-e.dat, "
       "skillgrp.dat, mlist.htm."},
  };
  for (const Case& c : cases) {
    for (const auto& [code, expected] : {std::pair{"ru", c.russian}, std::pair{"en", c.english}}) {
      std::vector<std::string> args = c.args;
      args.insert(args.begin(), {"--lang", code});
      const ToolRun run = RunInProcess(args, c.input);
      EXPECT_EQ(LineOf(c.onOut ? run.out : run.err, c.line, folderPath), expected)
          << "--lang " << code << " " << c.args[0];
    }
    // Russian without --lang, and the language after a run is the one before it.
    const ToolRun plain = RunInProcess(c.args, c.input);
    EXPECT_EQ(LineOf(c.onOut ? plain.out : plain.err, c.line, folderPath), c.russian) << c.args[0];
    EXPECT_EQ(CurrentUiLanguage(), UiLanguage::Russian);
  }
}

// The value is taken after "=" or as the next word, in either case, before or after the command. A
// bad or absent value is a usage mistake, status 2, reported in Russian since no language was
// chosen.
TEST_F(CliLanguageTest, LangTakesRuOrEnAnywhereBeforeTheEndOfOptions) {
  EXPECT_EQ(RunInProcess({"frobnicate", "--lang=en"}).err.rfind("orvanel-dat: unknown command", 0), 0u);
  EXPECT_EQ(RunInProcess({"--lang", "EN", "frobnicate"}).err.rfind("orvanel-dat: unknown command", 0), 0u);
  const ToolRun other = RunInProcess({"--lang", "de", "help"});
  EXPECT_EQ(other.status, 2);
  EXPECT_EQ(LineOf(other.err, 0, folderPath), "orvanel-dat: --lang: нужно ru или en, а не «de»");
  // The option is the last word, so there is nothing to take as its value.
  const ToolRun missing = RunInProcess({"help", "--lang"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(LineOf(missing.err, 0, folderPath), "orvanel-dat: после --lang нужно значение");
  EXPECT_EQ(RunInProcess({"--version", "--lang", "en"}).out, "orvanel-dat " ORVANEL_TEST_VERSION "\n");
  EXPECT_EQ(RunInProcess({"--lang", "en", "help", "help"}).status, 0);
}

#ifndef _WIN32
// The program itself reads the locale: English under an English one, Russian
// under the C locale whatever LANGUAGE says, and --lang over both.
TEST_F(CliLanguageTest, TheLocaleChoosesWhereLangIsNotGiven) {
  struct Case {
    const char* environment;
    const char* lang;
    const char* expected;
  };
  // An empty LC_ALL counts as not set, so LANG decides; LANGUAGE then goes before LANG, which is
  // why the Russian locale with LANGUAGE=en gives English. A locale that is neither, such as the
  // German one, falls back to Russian.
  const Case cases[] = {
      {"LC_ALL=en_US.UTF-8", "", "orvanel-dat: unknown command: x"},
      {"LC_ALL= LANG=en_GB.UTF-8", "", "orvanel-dat: unknown command: x"},
      {"LC_ALL= LANG=ru_RU.UTF-8 LANGUAGE=en", "", "orvanel-dat: unknown command: x"},
      {"LC_ALL=C LANGUAGE=en", "", "orvanel-dat: неизвестная команда: x"},
      {"LC_ALL=de_DE.UTF-8", "", "orvanel-dat: неизвестная команда: x"},
      {"LC_ALL=en_US.UTF-8", "--lang ru", "orvanel-dat: неизвестная команда: x"},
  };
  for (const Case& c : cases) {
    const std::string err = folder.File("err.txt");
    // The shell splits the environment text into separate assignments for env, which sets them for
    // this one program and leaves the test process alone. The paths are quoted so that spaces in
    // them do no harm.
    const std::string command =
        std::string("env ") + c.environment + " \"" ORVANEL_CLI_PATH "\" " + c.lang + " x 2> \"" + err + "\"";
    // system returns a wait status, from which the exit code must be taken. 2 is the code for an
    // unknown command, so it also shows that the program was started and got as far as reading x.
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 2) << c.environment;
    const Bytes bytes = folder.Read("err.txt");
    EXPECT_EQ(LineOf(std::string(bytes.begin(), bytes.end()), 0, folderPath), c.expected) << c.environment;
  }
}
#endif

}  // namespace
}  // namespace orvanel::test
