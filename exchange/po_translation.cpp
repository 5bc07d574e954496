#include "po_translation.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "po_text.h"
#include "shell/entry_faults.h"
#include "shell/text_script.h"
#include "shell/translation_checks.h"
#include "shell/user_error.h"
#include "tables/cell_encoding.h"
#include "tables/ordered_jobs.h"
#include "tables/table_records.h"
#include "tables/thread_start.h"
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

// The texts of the comments that depend on the column alone, made once for
// a whole catalog: the shown titles and each column's first line.
struct ColumnTexts {
  std::vector<std::string> titles;      // "Название: ", by column
  std::vector<std::string> ownLines;    // "столбец: Название\n", by column
  std::vector<std::string> limitLines;  // "max-length:254\n" or empty, by column
};

ColumnTexts MakeColumnTexts(const FileKind& kind) {
  ColumnTexts texts;
  for (std::size_t column = 0; column < kind.columns.size(); ++column) {
    const int number = static_cast<int>(column);
    texts.titles.push_back(ShownTitle(kind, number) + ": ");
    texts.ownLines.push_back(Tr("столбец: {0}", ShownTitle(kind, number)) + "\n");
    const std::size_t limit = MaxChars(Spec(kind, number).form);
    texts.limitLines.push_back(limit > 0 ? "max-length:" + std::to_string(limit) + "\n" : std::string());
  }
  return texts;
}

// What helps a translator with one text: the column, the record's other
// texts, the field's limit and the tokens to keep, one line each.
std::string Comments(const FileKind& kind, const ColumnTexts& columnTexts, const CellTable& table,
                     const TableRecord& record, int ownColumn, std::string_view original) {
  const auto own = static_cast<std::size_t>(ownColumn);
  std::string lines = columnTexts.ownLines[own];
  for (int column : kind.textColumns) {
    if (column == ownColumn) continue;
    std::string texts;
    for (int row = record.firstRow; row <= record.lastRow; ++row) {
      const std::string_view text = table.CellRef(column, row);
      if (text.empty()) continue;
      texts += (texts.empty() ? "" : ", ") + CommentText(ColumnEncoding(kind.columns, column), text);
    }
    if (!texts.empty())
      lines.append(columnTexts.titles[static_cast<std::size_t>(column)]).append(texts) += '\n';
  }
  lines += columnTexts.limitLines[own];
  if (const std::string tokens = TokenList(original); !tokens.empty())
    lines += Tr("сохранить: {0}", tokens) + "\n";
  return lines;
}

// A template carries the placeholders that msginit and PO editors fill in.
// The language of the table's texts by their alphabet, which PO editors
// read from X-Source-Language: Russian for Cyrillic, English for Latin.
// Counted over the table's cells before the first entry is written.
std::string SourceLanguage(const FileKind& kind, const CellTable& table) {
  LetterCount letters;
  for (const TableRecord& record : TableRecords(kind, table))
    for (int column : kind.textColumns)
      if (const std::string_view text = table.CellRef(column, record.lastRow); !text.empty())
        letters.Add(CellToUtf16(ColumnEncoding(kind.columns, column), text));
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

// The cell an entry's context names.
struct TextCell {
  int column;
  int row;
};

// Finds the cell of a context ("1001|name", or "1001|Название" as files
// written before the ids have it) among the table's records: the key before
// the last '|', the column by its id or title after it.
class CellFinder {
 public:
  CellFinder(const FileKind& kind, const CellTable& table)
      : kind_(kind), records_(TableRecords(kind, table)), byKey_(RecordsByKey(records_)) {}

  std::optional<TextCell> Find(const std::string& context) const {
    const std::size_t bar = context.rfind('|');
    if (bar == std::string::npos) return std::nullopt;
    const std::optional<std::string> key = Utf8ToCp1251(std::string_view(context).substr(0, bar));
    if (!key) return std::nullopt;
    const auto record = byKey_.find(*key);
    if (record == byKey_.end() || Cp1251ToUtf8(*key) != std::string_view(context).substr(0, bar))
      return std::nullopt;
    const std::string_view column = std::string_view(context).substr(bar + 1);
    for (int textColumn : kind_.textColumns)
      if (Spec(kind_, textColumn).id == column || Title(kind_, textColumn) == column)
        return TextCell{textColumn, record->second->lastRow};
    return std::nullopt;
  }

 private:
  const FileKind& kind_;
  std::vector<TableRecord> records_;
  std::unordered_map<std::string_view, const TableRecord*> byKey_;
};

// The first character of text that cp1251 lacks, for the message; empty
// when no single character is to blame (a mark that cannot be joined).
std::string FirstForeignCharacter(const std::string& utf8) {
  const std::u16string units = Utf8ToUtf16(utf8);
  for (std::size_t i = 0; i < units.size(); ++i) {
    // A character beyond U+FFFF takes two units, such as D83D DE00 for U+1F600; it is tested and
    // skipped as a whole.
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

namespace {

// Makes the entries of the catalog of table's texts, record by record. It
// only reads the tables, so that helper threads make blocks of them side by
// side.
class EntryMaker {
 public:
  EntryMaker(const FileKind& kind, const CellTable& table, const CellTable* translated)
      : kind_(kind), table_(table), translated_(translated), columnTexts_(MakeColumnTexts(kind)) {
    if (translated) translatedRecords_ = TableRecords(kind, *translated);
    translatedByKey_ = RecordsByKey(translatedRecords_);
  }

  // Hands the entries of record to take, in column order.
  template <typename Take>
  void Make(const TableRecord& record, Take take) const {
    const auto other = translatedByKey_.find(record.key);
    for (int column : kind_.textColumns) {
      const std::string_view text = table_.CellRef(column, record.lastRow);
      if (text.empty()) continue;
      PoEntry entry;
      entry.context = Context(kind_, record, column);
      entry.original = EntryText(kind_, column, entry.context, text);
      entry.comments = Comments(kind_, columnTexts_, table_, record, column, entry.original);
      // The row as the editor numbers it, for «Перейти к строке».
      entry.reference = kind_.fileName + ":" + std::to_string(record.lastRow + 1);
      entry.cFormat = HasPrintfForm(entry.original);
      if (other != translatedByKey_.end()) {
        const std::string_view translation = translated_->CellRef(column, other->second->lastRow);
        if (translation != text) entry.translation = EntryText(kind_, column, entry.context, translation);
      }
      take(std::move(entry));
    }
  }

 private:
  const FileKind& kind_;
  const CellTable& table_;
  const CellTable* translated_;
  const ColumnTexts columnTexts_;
  std::vector<TableRecord> translatedRecords_;
  std::unordered_map<std::string_view, const TableRecord*> translatedByKey_;
};

// The PO text of a block of records, made on a helper thread. Entries our
// layout does not know are left for the library, which only the calling
// thread calls: each goes at its offset in text.
struct EntryBlock {
  std::string text;
  std::vector<std::pair<std::size_t, PoEntry>> byLibrary;
};

constexpr std::size_t kRecordsPerBlock = 1024;

EntryBlock MakeBlock(const EntryMaker& maker, const std::vector<TableRecord>& records, std::size_t first) {
  EntryBlock block;
  const std::size_t end = std::min(records.size(), first + kRecordsPerBlock);
  for (std::size_t i = first; i < end; ++i)
    maker.Make(records[i], [&block](PoEntry&& entry) {
      block.text += '\n';
      if (!AppendPoEntry(block.text, entry))
        block.byLibrary.emplace_back(block.text.size(), std::move(entry));
    });
  return block;
}

void WriteBlock(const EntryBlock& block, PoWriter& writer) {
  std::size_t from = 0;
  for (const auto& [at, entry] : block.byLibrary) {
    writer.WriteLaidOut(std::string_view(block.text).substr(from, at - from));
    writer.WriteByLibrary(entry);
    from = at;
  }
  writer.WriteLaidOut(std::string_view(block.text).substr(from));
}

}  // namespace

PoCatalog TranslationCatalog(const FileKind& kind, const CellTable& table, const PoExportOptions& options,
                             const CellTable* translated) {
  PoCatalog catalog;
  catalog.header = Header(kind, options.isTemplate, options.language, SourceLanguage(kind, table));
  catalog.headerFuzzy = options.isTemplate;
  const EntryMaker maker(kind, table, translated);
  for (const TableRecord& record : TableRecords(kind, table))
    maker.Make(record, [&catalog](PoEntry&& entry) { catalog.entries.push_back(std::move(entry)); });
  return catalog;
}

void WriteTranslationCatalog(const FileKind& kind, const CellTable& table, const PoExportOptions& options,
                             const CellTable* translated, PoWriter& writer) {
  writer.WriteHeader(Header(kind, options.isTemplate, options.language, SourceLanguage(kind, table)),
                     options.isTemplate);
  const EntryMaker maker(kind, table, translated);
  const std::vector<TableRecord> records = TableRecords(kind, table);
  // Blocks of records are laid out side by side, on up to four cores, and
  // written in order.
  const unsigned helpers = std::min(UsableCores(), 4u) - 1;
  OrderedJobs<EntryBlock> jobs(helpers + 2, helpers);
  for (std::size_t first = 0; first < records.size(); first += kRecordsPerBlock) {
    if (jobs.Full()) WriteBlock(jobs.TakeOldest(), writer);
    jobs.Give([&maker, &records, first] { return MakeBlock(maker, records, first); });
  }
  while (!jobs.Empty()) WriteBlock(jobs.TakeOldest(), writer);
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

// Takes a catalog's entries one at a time into a plan.
class ImportPlanner {
 public:
  ImportPlanner(const FileKind& kind, const CellTable& table, const PoImportOptions& options)
      : kind_(kind), table_(table), options_(options), cells_(kind, table) {}

  void Header(const std::string& header) {
    const std::string madeFrom = PoHeaderField(header, kPoKindField);
    if (!madeFrom.empty() && madeFrom != kind_.fileName)
      throw UserError(Tr("перевод сделан для таблицы «{0}», а не «{1}»; {2}.", madeFrom, kind_.fileName,
                         Tr(options_.outcome)));
  }

  void Take(const PoEntry& entry) {
    const std::optional<TextCell> cell = cells_.Find(entry.context);
    if (!cell)
      ++result_.counts.missing;
    else if (CellToWtf8(ColumnEncoding(kind_.columns, cell->column),
                        table_.CellRef(cell->column, cell->row)) != entry.original)
      ++result_.counts.outdated;
    else if (entry.translation.empty())
      ++result_.counts.untranslated;
    else if (entry.fuzzy)
      ++result_.counts.fuzzy;
    else
      TakeTranslation(kind_, table_, entry, *cell, options_, result_, refused_);
  }

  PoImport Finish() {
    refused_.ThrowIfAny(Tr(options_.outcome));
    return std::move(result_);
  }

 private:
  const FileKind& kind_;
  const CellTable& table_;
  const PoImportOptions& options_;
  CellFinder cells_;
  PoImport result_;
  EntryFaults refused_;
};

}  // namespace

PoImport PlanPoImport(const FileKind& kind, const CellTable& table, const PoCatalog& catalog,
                      const PoImportOptions& options) {
  ImportPlanner planner(kind, table, options);
  planner.Header(catalog.header);
  for (const PoEntry& entry : catalog.entries) planner.Take(entry);
  return planner.Finish();
}

PoImport PlanPoFileImport(const FileKind& kind, const CellTable& table, const std::string& path,
                          const PoImportOptions& options) {
  ImportPlanner planner(kind, table, options);
  // The kind is checked once the whole file is read: a header need not
  // come first, and nothing is taken before the plan is made.
  std::string header;
  PoHandlers handlers;
  handlers.header = [&header](const std::string& text, bool) { header = text; };
  handlers.entry = [&planner](PoEntry&& entry) { planner.Take(entry); };
  ReadPoFile(path, handlers);
  planner.Header(header);
  return planner.Finish();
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
