#include "po_translation.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "shell/entry_faults.h"
#include "shell/text_script.h"
#include "shell/translation_checks.h"
#include "shell/user_error.h"
#include "tables/cell_encoding.h"
#include "tables/table_records.h"
#include "tables/ui_text.h"
#include "tables/unicode.h"

namespace orvanel {

const char kPoKindField[] = "X-Table-Kind";

namespace {

const std::string& Title(const FileKind& kind, int column) {
  return kind.columns.at(static_cast<std::size_t>(column)).title;
}

const ColumnSpec& Spec(const FileKind& kind, int column) {
  return kind.columns.at(static_cast<std::size_t>(column));
}

// The context names the record by its key and the column by its stable id,
// so that it reads the same in every language and stays ASCII where the key
// is.
std::string Context(const FileKind& kind, const TableRecord& record, int column) {
  // The key cells are numbers, which every encoding holds alike.
  return Cp1251ToUtf8(record.key) + "|" + Spec(kind, column).id;
}

// The context of files written before the ids: the column's Russian title.
std::string TitleContext(const FileKind& kind, const TableRecord& record, int column) {
  return Cp1251ToUtf8(record.key) + "|" + Title(kind, column);
}

std::string ShownTitle(const FileKind& kind, int column) {
  const std::string title = Tr(Title(kind, column));
  return title.empty() ? Tr("столбец {0}", column + 1) : title;
}

// A comment line never breaks: control characters become blanks.
std::string CommentText(TextEncoding encoding, std::string_view cell) {
  std::string text = CellToUtf8(encoding, cell);
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return text;
}

// What helps a translator with one text: the column, the record's other
// texts, the field's limit and the tokens to keep, one line each.
std::string Comments(const FileKind& kind, const CellTable& table, const TableRecord& record, int ownColumn,
                     std::string_view original) {
  std::string lines = Tr("столбец: {0}", ShownTitle(kind, ownColumn)) + "\n";
  for (int column : kind.textColumns) {
    if (column == ownColumn) continue;
    std::string texts;
    for (int row = record.firstRow; row <= record.lastRow; ++row) {
      const std::string_view text = table.CellRef(column, row);
      if (text.empty()) continue;
      texts += (texts.empty() ? "" : ", ") + CommentText(ColumnEncoding(kind.columns, column), text);
    }
    if (!texts.empty()) lines += ShownTitle(kind, column) + ": " + texts + "\n";
  }
  if (const std::size_t limit = MaxChars(Spec(kind, ownColumn).form); limit > 0)
    lines += "max-length:" + std::to_string(limit) + "\n";
  if (const std::string tokens = TokenList(original); !tokens.empty())
    lines += Tr("сохранить: {0}", tokens) + "\n";
  return lines;
}

// A template carries the placeholders that msginit and PO editors fill in.
// The language of the table's texts by their alphabet, which PO editors
// read from X-Source-Language: Russian for Cyrillic, English for Latin.
std::string SourceLanguage(const std::vector<PoEntry>& entries) {
  LetterCount letters;
  for (const PoEntry& entry : entries) letters.Add(Utf8ToUtf16(entry.original));
  switch (letters.Major()) {
    case Script::Cyrillic:
      return "ru";
    case Script::Latin:
      return "en";
    case Script::None:
      break;
  }
  return {};
}

std::string Header(const FileKind& kind, bool isTemplate, const std::string& language,
                   const std::string& sourceLanguage) {
  const std::string placeholders = isTemplate ? "PO-Revision-Date: YEAR-MO-DA HO:MI+ZONE\n"
                                                "Last-Translator: FULL NAME <EMAIL@ADDRESS>\n"
                                                "Language-Team: LANGUAGE <LL@li.org>\n"
                                              : "";
  return "Project-Id-Version: " + kind.fileName + "\n" + placeholders + "Language: " + language +
         "\n"
         "MIME-Version: 1.0\n"
         "Content-Type: text/plain; charset=UTF-8\n"
         "Content-Transfer-Encoding: 8bit\n" +
         kPoKindField + ": " + kind.fileName + "\n" +
         (sourceLanguage.empty() ? std::string() : "X-Source-Language: " + sourceLanguage + "\n");
}

// The entry's context, the cell it names and the cell's text.
struct TextCell {
  int column;
  int row;
};

std::unordered_map<std::string, TextCell> CellsByContext(const FileKind& kind, const CellTable& table) {
  std::unordered_map<std::string, TextCell> cells;
  for (const TableRecord& record : TableRecords(kind, table))
    for (int column : kind.textColumns) {
      cells.emplace(Context(kind, record, column), TextCell{column, record.lastRow});
      cells.emplace(TitleContext(kind, record, column), TextCell{column, record.lastRow});
    }
  return cells;
}

// The first character of text that cp1251 lacks, for the message; empty
// when no single character is to blame (a mark that cannot be joined).
std::string FirstForeignCharacter(const std::string& utf8) {
  const std::u16string units = Utf8ToUtf16(utf8);
  for (std::size_t i = 0; i < units.size(); ++i) {
    const bool pair = units[i] >= 0xD800 && units[i] < 0xDC00 && i + 1 < units.size();
    const std::u16string one = units.substr(i, pair ? 2 : 1);
    if (!Utf16ToCp1251Strict(one)) return Utf16ToUtf8(one);
    if (pair) ++i;
  }
  return {};
}

// "строка 12 (1000|name)": where an entry stands, for a message.
std::string EntryPlace(const PoEntry& entry) {
  return (entry.line > 0 ? Tr("строка {0} ", entry.line) : std::string()) + "(" + entry.context + ")";
}

// A cell's text for the catalogue, which is UTF-8: a lone surrogate is
// refused, naming the record's context.
std::string EntryText(const FileKind& kind, int column, const std::string& context, std::string_view cell) {
  std::string text;
  if (!AppendCellAsUtf8(text, ColumnEncoding(kind.columns, column), cell))
    throw UserError(
        Tr("({0}): в тексте непарный суррогат UTF-16, которого нет в кодировке UTF-8 файла PO; такой текст "
           "сохраняет книга .xls.",
           context));
  return text;
}

std::string ForeignCharacterProblem(const PoEntry& entry, TextEncoding encoding) {
  if (encoding == TextEncoding::Utf16) return Tr("в переводе нулевой знак или байты не в кодировке UTF-8");
  const std::string character = FirstForeignCharacter(entry.translation);
  return character.empty()
             ? Tr("в переводе есть знак, которого нет в кодовой странице 1251")
             : Tr("в переводе есть символ «{0}», которого нет в кодовой странице 1251", character);
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
  return text;
}

}  // namespace

PoCatalog TranslationCatalog(const FileKind& kind, const CellTable& table, const PoExportOptions& options,
                             const CellTable* translated) {
  PoCatalog catalog;
  catalog.headerFuzzy = options.isTemplate;
  std::vector<TableRecord> translatedRecords;
  if (translated) translatedRecords = TableRecords(kind, *translated);
  const auto translatedByKey = RecordsByKey(translatedRecords);
  for (const TableRecord& record : TableRecords(kind, table)) {
    const auto other = translatedByKey.find(record.key);
    for (int column : kind.textColumns) {
      const std::string_view text = table.CellRef(column, record.lastRow);
      if (text.empty()) continue;
      PoEntry entry;
      entry.context = Context(kind, record, column);
      entry.original = EntryText(kind, column, entry.context, text);
      entry.comments = Comments(kind, table, record, column, entry.original);
      // The row as the editor numbers it, for «Перейти к строке».
      entry.reference = kind.fileName + ":" + std::to_string(record.lastRow + 1);
      entry.cFormat = HasPrintfForm(entry.original);
      if (other != translatedByKey.end()) {
        const std::string_view translation = translated->CellRef(column, other->second->lastRow);
        if (translation != text) entry.translation = EntryText(kind, column, entry.context, translation);
      }
      catalog.entries.push_back(std::move(entry));
    }
  }
  catalog.header = Header(kind, options.isTemplate, options.language, SourceLanguage(catalog.entries));
  return catalog;
}

namespace {

// Takes one translated entry for the cell at (column, row) into result, or
// notes in refused why it cannot be taken.
void TakeTranslation(const FileKind& kind, const CellTable& table, const PoEntry& entry, TextCell cell,
                     const PoImportOptions& options, PoImport& result, EntryFaults& refused) {
  const std::vector<std::string> tokenProblems = TokenProblems(entry.original, entry.translation);
  if (!tokenProblems.empty()) {
    std::string line = EntryPlace(entry) + ": " + Joined(tokenProblems);
    if (options.strict)
      refused.Add(std::move(line));
    else
      result.tokenProblems.push_back(std::move(line));
  }
  const TextEncoding encoding = ColumnEncoding(kind.columns, cell.column);
  const std::optional<std::string> translation = TextToCell(encoding, entry.translation);
  if (!translation) {
    refused.Add(EntryPlace(entry) + ": " + ForeignCharacterProblem(entry, encoding));
    return;
  }
  const std::size_t limit = MaxChars(Spec(kind, cell.column).form);
  if (limit > 0 && translation->size() > limit) {
    refused.Add(EntryPlace(entry) + ": " +
                Tr("перевод длиннее поля: {0}, а помещается {1}",
                   CountText(translation->size(), kCharacterForms), limit));
    return;
  }
  ++result.counts.applied;
  const std::string_view text = table.CellRef(cell.column, cell.row);
  if (*translation != text)
    result.changes.push_back({cell.column, cell.row, std::string(text), *translation});
}

}  // namespace

PoImport PlanPoImport(const FileKind& kind, const CellTable& table, const PoCatalog& catalog,
                      const PoImportOptions& options) {
  const std::string madeFrom = PoHeaderField(catalog.header, kPoKindField);
  if (!madeFrom.empty() && madeFrom != kind.fileName)
    throw UserError(Tr("перевод сделан для таблицы «{0}», а не «{1}»; {2}.", madeFrom, kind.fileName,
                       Tr(options.outcome)));
  const auto cells = CellsByContext(kind, table);
  PoImport result;
  EntryFaults refused;
  for (const PoEntry& entry : catalog.entries) {
    const auto cell = cells.find(entry.context);
    if (cell == cells.end())
      ++result.counts.missing;
    else if (CellToWtf8(ColumnEncoding(kind.columns, cell->second.column),
                        table.CellRef(cell->second.column, cell->second.row)) != entry.original)
      ++result.counts.outdated;
    else if (entry.translation.empty())
      ++result.counts.untranslated;
    else if (entry.fuzzy)
      ++result.counts.fuzzy;
    else
      TakeTranslation(kind, table, entry, cell->second, options, result, refused);
  }
  refused.ThrowIfAny(Tr(options.outcome));
  return result;
}

std::string DescribePoImport(const PoImportCounts& counts) {
  return Tr("переведено {0}, неточных (fuzzy) {1}, устарело {2}, нет в таблице {3}, без перевода {4}",
            counts.applied, counts.fuzzy, counts.outdated, counts.missing, counts.untranslated);
}

std::string DescribeTokenProblems(const std::vector<std::string>& problems) {
  if (problems.empty()) return {};
  std::string text = Tr("; метки не как в оригинале: {0}", problems.size());
  const std::size_t named = std::min(problems.size(), EntryFaults::kNamed);
  for (std::size_t i = 0; i < named; ++i) text += "\n  " + problems[i];
  if (problems.size() > named) text += "\n  " + Tr("…и ещё {0}", problems.size() - named);
  return text;
}

}  // namespace orvanel
