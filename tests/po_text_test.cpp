// Our own PO writer and reader held to libgettextpo: what we write must be
// byte for byte what the library writes for the same catalog, and what we
// read must be what the library reads.

#include "exchange/po_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor_fakes.h"
#include "exchange/po_file.h"
#include "exchange/po_library.h"
#include "exchange/po_translation.h"
#include "shell/user_error.h"
#include "tables/unicode.h"
#include "test_support.h"

namespace orvanel {
namespace {

std::string Cp1251(const std::string& utf8) { return *Utf8ToCp1251(utf8); }

std::string Text(const test::TempFolder& folder, const std::string& name) {
  const Bytes bytes = folder.Read(name);
  return std::string(bytes.begin(), bytes.end());
}

const char kHeader[] =
    "Project-Id-Version: itemname-e.dat\nLanguage: en\nMIME-Version: 1.0\n"
    "Content-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: 8bit\n";

PoEntry Entry(const std::string& context, const std::string& original, const std::string& translation) {
  PoEntry entry;
  entry.context = context;
  entry.original = original;
  entry.translation = translation;
  return entry;
}

bool Same(const PoEntry& a, const PoEntry& b) {
  return a.context == b.context && a.original == b.original && a.translation == b.translation &&
         a.fuzzy == b.fuzzy && a.cFormat == b.cFormat && a.previous == b.previous && a.line == b.line;
}

// Writes catalog through our writer and through the library, expects the
// same bytes, and reads the file back through our reader and the library's,
// expecting the same entries.
void ExpectAsTheLibrary(const PoCatalog& catalog, const std::string& what) {
  test::TempFolder folder;
  WritePoFileAt(catalog, folder.File("ours.po"));
  WritePoFileByLibrary(catalog, folder.File("library.po"));
  const std::string ours = Text(folder, "ours.po");
  const std::string library = Text(folder, "library.po");
  if (ours != library) {
    std::size_t at = 0;
    while (at < ours.size() && at < library.size() && ours[at] == library[at]) ++at;
    const std::size_t from = ours.rfind("\n\n", at) == std::string::npos ? 0 : ours.rfind("\n\n", at);
    FAIL() << what << ": differs at byte " << at << "\nours:\n"
           << ours.substr(from, at - from + 200) << "\nthe library's:\n"
           << library.substr(from, at - from + 200);
  }

  const PoCatalog read = ReadPoFile(folder.File("ours.po"));
  const PoCatalog reference = ReadPoFileByLibrary(folder.File("ours.po"));
  EXPECT_EQ(read.header, reference.header) << what;
  EXPECT_EQ(read.headerFuzzy, reference.headerFuzzy) << what;
  ASSERT_EQ(read.entries.size(), reference.entries.size()) << what;
  for (std::size_t i = 0; i < read.entries.size(); ++i)
    EXPECT_TRUE(Same(read.entries[i], reference.entries[i]))
        << what << ": entry " << i << " «" << reference.entries[i].original << "»";
}

// Texts whose layout has rules of its own: escapes, line breaks, the
// 79-column wrap at and around its edge, the break rules of punctuation,
// digits and quotes, texts of code page 1251 and characters beyond it.
const std::vector<std::string>& TrickyTexts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> t = {
        "",
        "a",
        "\"quoted\" and \\back\\slashed\\",
        "tab\there\tand\ttabs",
        "line\n",
        "two\nlines",
        "\n",
        "\n\n\nthree breaks first",
        "ends with two\n\n",
        "bell \a back \b feed \f return \r vertical \v",
        "   leading and trailing spaces   ",
        "Тяжёлый меч из закалённой стали, кованный мастерами северных гор; «Ёлка» — №5",
        "a-b-c-d-e-f-g-h-i-j-k-l-m-n-o-p-q-r-s-t-u-v-w-x-y-z-a-b-c-d-e-f-g-h-i-j-k-l-m-n-o-p",
        "path/to/some/file/that/is/long/enough/to/need/wrapping/across/the/line/boundary/x",
        "100% (a) [b] {c} $s1 %d %5.2f {0} <font color=\"FF0000\">red</font> 1,000.50 $100 -5 +7",
        "What?! Really!? Yes... No; maybe: so, and... well — perhaps – or not … ‘single’ “double”",
        "‚low‛ „low double“ ‹angle› «guillemets» € ‰ † ‡ • ™ © ® ° ± µ ¶ · § ¦ ¤ ¬ \u00AD soft",
        std::string("no\u00A0break\u00A0spaces\u00A0between\u00A0every\u00A0word\u00A0of") +
            "\u00A0this\u00A0long\u00A0line\u00A0here",
        "Ђ Ѓ ѓ Љ Њ Ќ Ћ Џ ђ љ њ ќ ћ џ Ў ў Ј Ґ Ё Є Ї І і ґ ё є ј Ѕ ѕ ї",
        "日本語のテキストは幅が二つの文字で、行の折り返しも違います。日本語のテキストは幅が二つの文字です。",
        "combining a\u0301 e\u0301 marks and emoji \U0001F600 and control \x01 \x1F end",
    };
    // Lengths around the edge of the first and the next lines.
    for (int length : {60, 62, 63, 64, 65, 66, 70, 71, 72, 76, 77, 78, 79, 80, 150, 154, 155, 156, 400}) {
      t.push_back(std::string(static_cast<std::size_t>(length), 'x'));
      std::string words;
      while (words.size() < static_cast<std::size_t>(length)) words += "word ";
      t.push_back(words.substr(0, static_cast<std::size_t>(length)));
      std::string cyrillic;
      for (int i = 0; i < length; ++i) cyrillic += i % 7 == 6 ? " " : "ж";
      t.push_back(cyrillic);
      t.push_back(std::string(static_cast<std::size_t>(length - 2), 'y') + "\\n");
      t.push_back(std::string(static_cast<std::size_t>(length - 4), 'z') + " \"q\"");
    }
    return t;
  }();
  return texts;
}

TEST(PoTextTest, TrickyTextsAreWrittenAsTheLibraryWritesThemInEveryField) {
#ifdef _WIN32
  // The library cross-built for Windows wraps long texts otherwise than
  // gettext's tools do; ours writes the same bytes on every platform.
  GTEST_SKIP() << "the Windows build of the library wraps long texts its own way";
#endif
  for (const std::string& text : TrickyTexts()) {
    PoCatalog catalog;
    catalog.header = kHeader;
    catalog.entries.push_back(Entry("1|name", text, text));
    catalog.entries.push_back(Entry(text.empty() ? "2|name" : text, "original", ""));
    PoEntry full = Entry("3|description", "original " + text, "translation " + text);
    full.comments = "столбец: Описание\nНазвание: " + text + "\n\nmax-length:254\n";
    full.reference = "itemname-e.dat:12";
    full.cFormat = true;
    full.fuzzy = true;
    full.previous = "previous " + text;
    catalog.entries.push_back(full);
    PoEntry untranslatedFuzzy = Entry("4|name", "fuzzy but empty " + text, "");
    untranslatedFuzzy.fuzzy = true;
    untranslatedFuzzy.reference = "itemname-e.dat";
    catalog.entries.push_back(untranslatedFuzzy);
    ExpectAsTheLibrary(catalog, "«" + text + "»");
  }
}

// Random texts of every character code page 1251 holds, with spaces,
// escapes and line breaks among them, at lengths across several lines.
TEST(PoTextTest, RandomTextsOfCodePage1251AreWrittenAsTheLibraryWritesThem) {
#ifdef _WIN32
  // The library cross-built for Windows wraps long texts otherwise than
  // gettext's tools do; ours writes the same bytes on every platform.
  GTEST_SKIP() << "the Windows build of the library wraps long texts its own way";
#endif
  // Every character, and the marks alone with a few letters and spaces, so
  // that every pair of classes stands side by side and across spaces.
  std::vector<std::string> every, marks = {" ", " ", " ", "a", "ж", "1"};
  // DEL and 0x98 (a C1 control) are written by the library, a millisecond
  // each; the table of tricky texts has control characters.
  for (int byte = 0x20; byte < 256; ++byte) {
    if (byte == 0x7F || byte == 0x98) continue;
    const std::string utf8 = Cp1251ToUtf8(std::string(1, static_cast<char>(byte)));
    every.push_back(utf8);
    const bool letter = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || byte >= 0xC0;
    if (!letter) marks.push_back(utf8);
  }
  for (const char* common : {" ", " ", " ", " ", "\n", "\t", "-", ".", ",", "a", "б", "1"})
    every.emplace_back(common);
  std::mt19937 random(20270103);
  PoCatalog catalog;
  catalog.header = kHeader;
  for (int i = 0; i < 4000; ++i) {
    const std::vector<std::string>& characters = i % 2 == 0 ? every : marks;
    const int length = static_cast<int>(random() % 200);
    std::string text, half;
    for (int n = 0; n < length; ++n) {
      text += characters[random() % characters.size()];
      if (n == length / 2) half = text;
    }
    PoEntry entry = Entry(std::to_string(i) + "|name", text, i % 3 == 0 ? text : std::string());
    if (i % 5 == 0) entry.previous = half;
    entry.fuzzy = i % 5 == 0;
    catalog.entries.push_back(entry);
  }
  ExpectAsTheLibrary(catalog, "random texts");
}

TEST(PoTextTest, HeadersOfTemplatesAndOfLanguagesAreWrittenAsTheLibraryWritesThem) {
  const FileKind& kind = *FindFileKind("npcname-e.dat");
  Grid grid;
  test::FillGrid(grid, kind, {{"1", "Guard", "00000000", "Keeper"}, {"2", "Стражник", "00000000", ""}});
  for (const PoExportOptions& options :
       {PoExportOptions{true, {}}, PoExportOptions{false, "en"}, PoExportOptions{false, "язык"}}) {
    ExpectAsTheLibrary(TranslationCatalog(kind, grid, options), "language «" + options.language + "»");
  }
  PoCatalog empty;
  ExpectAsTheLibrary(empty, "an empty header");
}

// A table's catalog written in blocks side by side, as the export does it,
// with entries among them that the library lays out (a control character):
// the library's bytes for the same catalog.
TEST(PoTextTest, ATablesCatalogWrittenInBlocksIsWhatTheLibraryWrites) {
  const FileKind& kind = *FindFileKind("itemname-e.dat");
  test::Rows rows, translatedRows;
  // The names are UTF-16 texts (kept as UTF-8 in their cells), the
  // descriptions code page 1251.
  for (int i = 0; i < 5000; ++i) {
    const std::string name = "Меч №" + std::to_string(i) + (i % 97 == 0 ? " 日本" : "") + " «острый»";
    const std::string description =
        i % 3 == 0 ? std::string()
                   : Cp1251(std::string(static_cast<std::size_t>(i % 90), 'x') + (i % 89 == 0 ? "\x01" : "") +
                            " и длинное описание, «в кавычках», %d раз");
    rows.push_back({std::to_string(i), name, "", description, "00000000"});
    translatedRows.push_back(
        {std::to_string(i), i % 2 == 0 ? "Sword " + std::to_string(i) : name, "", description, "00000000"});
  }
  Grid grid, translated;
  test::FillGrid(grid, kind, rows);
  test::FillGrid(translated, kind, translatedRows);
  const PoExportOptions options{false, "en"};
  test::TempFolder folder;
  WritePoFile(folder.File("ours.po"),
              [&](PoWriter& writer) { WriteTranslationCatalog(kind, grid, options, &translated, writer); });
  WritePoFileByLibrary(TranslationCatalog(kind, grid, options, &translated), folder.File("library.po"));
  EXPECT_TRUE(Text(folder, "ours.po") == Text(folder, "library.po"));
}

// A file as gettext's tools leave it: translator comments, obsolete
// entries, plural forms, other flags and continued strings.
const char kToolsPo[] =
    "# Translator's comment\n"                             // 1
    "#, fuzzy\n"                                           // 2
    "msgid \"\"\n"                                         // 3
    "msgstr \"\"\n"                                        // 4
    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"     // 5
    "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n"  // 6
    "\n"                                                   // 7
    "# comment\n"                                          // 8
    "#. extracted\n"                                       // 9
    "#: file.c:12 file.c:40\n"                             // 10
    "#, fuzzy, c-format, no-wrap\n"                        // 11
    "#| msgctxt \"old\"\n"                                 // 12
    "#| msgid \"old \"\n"                                  // 13
    "#| \"text\"\n"                                        // 14
    "msgctxt \"1|name\"\n"                                 // 15
    "msgid \"\"\n"                                         // 16
    "\"%d new \"\n"                                        // 17
    "\"text\"\n"                                           // 18
    "msgstr \"\"\n"                                        // 19
    "\"перевод \\\"в кавычках\\\"\\t\\n\"\n"               // 20
    "\"вторая строка\"\n"                                  // 21
    "\n"                                                   // 22
    "msgid \"one file\"\n"                                 // 23
    "msgid_plural \"%d files\"\n"                          // 24
    "msgstr[0] \"один файл\"\n"                            // 25
    "msgstr[1] \"%d файла\"\n"                             // 26
    "\n"                                                   // 27
    "msgid \"escapes \\x41\\101\"\n"                       // 28
    "msgstr \"\"\n"                                        // 29
    "\n"                                                   // 30
    "#~ msgctxt \"3|name\"\n"                              // 31
    "#~ msgid \"gone\"\n"                                  // 32
    "#~ msgstr \"ушло\"\n"                                 // 33
    "\n"                                                   // 34
    "#~| msgid \"gone too\"\n"                             // 35
    "#~ msgid \"1|name\"\n"                                // 36
    "#~ msgstr \"\"\n";                                    // 37

TEST(PoTextTest, AFileOfGettextsToolsReadsAsTheLibraryReadsIt) {
  test::TempFolder folder;
  const std::string path = folder.Write("tools.po", test::T(kToolsPo));
  const PoCatalog read = ReadPoFile(path);
  const PoCatalog reference = ReadPoFileByLibrary(path);
  EXPECT_EQ(read.header, reference.header);
  EXPECT_TRUE(read.headerFuzzy);
  ASSERT_EQ(read.entries.size(), 3u);
  ASSERT_EQ(reference.entries.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_TRUE(Same(read.entries[i], reference.entries[i])) << "entry " << i;
  EXPECT_EQ(read.entries[0].previous, "old text");
  EXPECT_EQ(read.entries[0].translation, "перевод \"в кавычках\"\t\nвторая строка");
  EXPECT_TRUE(read.entries[0].fuzzy && read.entries[0].cFormat);
  EXPECT_EQ(read.entries[0].line, 19);
  EXPECT_EQ(read.entries[1].translation, "один файл");
  EXPECT_EQ(read.entries[1].line, 25);
  EXPECT_EQ(read.entries[2].original, "escapes AA");
}

TEST(PoTextTest, InvalidTextIsRefusedWithTheLineOfTheFault) {
  struct Case {
    const char* what;
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      {"an unclosed string", "msgid \"a\"\nmsgstr \"b\n", "строка 2: "},
      {"an unknown keyword", "msgid \"a\"\nmsgstr \"b\"\n\nmsgfoo \"c\"\n", "строка 4: "},
      {"a msgstr without msgid", "msgstr \"b\"\n", "строка 1: "},
      {"a msgid without msgstr", "msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"c\"\n", "строка 4: "},
      {"two msgids", "msgid \"a\"\nmsgid \"b\"\nmsgstr \"c\"\n", "строка 2: "},
      {"a bad escape", "msgid \"a\"\nmsgstr \"\\q\"\n", "строка 2: "},
      {"a string without keyword", "\"a\"\nmsgid \"a\"\nmsgstr \"b\"\n", "строка 1: "},
      {"a duplicate after others",
       "msgctxt \"x\"\nmsgid \"a\"\nmsgstr \"\"\n\nmsgid \"a\"\nmsgstr \"\"\n\n"
       "msgctxt \"x\"\nmsgid \"a\"\nmsgstr \"b\"\n",
       "строка 9: "},
  };
  test::TempFolder folder;
  for (const Case& c : cases) {
    const std::string path = folder.Write("bad.po", test::T(c.text));
    EXPECT_THROW(ReadPoFileByLibrary(path), UserError) << c.what << " is taken by the library";
    try {
      ReadPoFile(path);
      ADD_FAILURE() << c.what << " was read";
    } catch (const UserError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(c.says), std::string::npos) << c.what << ": " << message;
    }
  }
}

}  // namespace
}  // namespace orvanel
