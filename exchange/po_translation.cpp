#include "po_translation.h"

#include <optional>
#include <string_view>
#include <unordered_map>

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

std::string Context(const FileKind& kind, const TableRecord& record, int column) {
  // The key cells are numbers, which every encoding holds alike.
  return Cp1251ToUtf8(record.key) + "|" + Title(kind, column);
}

// A comment line never breaks: control characters become blanks.
std::string CommentText(TextEncoding encoding, std::string_view cell) {
  std::string text = CellToUtf8(encoding, cell);
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return text;
}

// The record's other visible cells, one "Title: text" line per column; the
// rows of a record of several rows are joined by ", ".
std::string OtherCells(const FileKind& kind, const CellTable& table, const TableRecord& record,
                       int ownColumn) {
  std::string lines;
  for (int column = 0; column <= kind.LastColumn(); ++column) {
    if (column == ownColumn || kind.columns[static_cast<std::size_t>(column)].width == 0) continue;
    std::string texts;
    for (int row = record.firstRow; row <= record.lastRow; ++row) {
      const std::string_view text = table.CellRef(column, row);
      if (text.empty()) continue;
      texts += (texts.empty() ? "" : ", ") + CommentText(ColumnEncoding(kind.columns, column), text);
    }
    if (texts.empty()) continue;
    const std::string title = Tr(Title(kind, column));
    lines += (title.empty() ? Tr("столбец {0}", column + 1) : title) + ": " + texts + "\n";
  }
  return lines;
}

// A template carries the placeholders that msginit and PO editors fill in.
std::string Header(const FileKind& kind, bool isTemplate) {
  const std::string placeholders = isTemplate ? "PO-Revision-Date: YEAR-MO-DA HO:MI+ZONE\n"
                                                "Last-Translator: FULL NAME <EMAIL@ADDRESS>\n"
                                                "Language-Team: LANGUAGE <LL@li.org>\n"
                                              : "";
  return "Project-Id-Version: " + kind.fileName + "\n" + placeholders +
         "Language: \n"
         "MIME-Version: 1.0\n"
         "Content-Type: text/plain; charset=UTF-8\n"
         "Content-Transfer-Encoding: 8bit\n" +
         kPoKindField + ": " + kind.fileName + "\n";
}

// The entry's context, the cell it names and the cell's text.
struct TextCell {
  int column;
  int row;
};

std::unordered_map<std::string, TextCell> CellsByContext(const FileKind& kind, const CellTable& table) {
  std::unordered_map<std::string, TextCell> cells;
  for (const TableRecord& record : TableRecords(kind, table))
    for (int column : kind.textColumns)
      cells.emplace(Context(kind, record, column), TextCell{column, record.lastRow});
  return cells;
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

[[noreturn]] void RefuseTranslation(const PoEntry& entry, TextEncoding encoding) {
  const std::string where = entry.line > 0 ? Tr("строка {0} ", entry.line) : std::string();
  if (encoding == TextEncoding::Utf16)
    throw UserError(where + "(" + entry.context + "): " +
                    Tr("в переводе нулевой знак или байты не в кодировке UTF-8; таблица не записана."));
  const std::string character = FirstForeignCharacter(entry.translation);
  throw UserError(
      where + "(" + entry.context + "): " +
      (character.empty()
           ? Tr("в переводе есть знак, которого нет в кодовой странице 1251; таблица не записана.")
           : Tr("в переводе есть символ «{0}», которого нет в кодовой странице 1251; таблица не "
                "записана.",
                character)));
}

}  // namespace

PoCatalog TranslationCatalog(const FileKind& kind, const CellTable& table, bool isTemplate,
                             const CellTable* translated) {
  PoCatalog catalog;
  catalog.header = Header(kind, isTemplate);
  catalog.headerFuzzy = isTemplate;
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
      entry.comments = OtherCells(kind, table, record, column);
      if (other != translatedByKey.end()) {
        const std::string_view translation = translated->CellRef(column, other->second->lastRow);
        if (translation != text) entry.translation = EntryText(kind, column, entry.context, translation);
      }
      catalog.entries.push_back(std::move(entry));
    }
  }
  return catalog;
}

PoImport PlanPoImport(const FileKind& kind, const CellTable& table, const PoCatalog& catalog) {
  const std::string madeFrom = PoHeaderField(catalog.header, kPoKindField);
  if (!madeFrom.empty() && madeFrom != kind.fileName)
    throw UserError(
        Tr("перевод сделан для таблицы «{0}», а не «{1}»; таблица не записана.", madeFrom, kind.fileName));
  const auto cells = CellsByContext(kind, table);
  PoImport result;
  for (const PoEntry& entry : catalog.entries) {
    const auto cell = cells.find(entry.context);
    if (cell == cells.end()) {
      ++result.counts.missing;
      continue;
    }
    const std::string_view text = table.CellRef(cell->second.column, cell->second.row);
    const TextEncoding encoding = ColumnEncoding(kind.columns, cell->second.column);
    if (CellToWtf8(encoding, text) != entry.original) {
      ++result.counts.outdated;
    } else if (entry.translation.empty()) {
      ++result.counts.untranslated;
    } else if (entry.fuzzy) {
      ++result.counts.fuzzy;
    } else {
      const std::optional<std::string> translation = TextToCell(encoding, entry.translation);
      if (!translation) RefuseTranslation(entry, encoding);
      ++result.counts.applied;
      if (*translation != text)
        result.changes.push_back({cell->second.column, cell->second.row, std::string(text), *translation});
    }
  }
  return result;
}

std::string DescribePoImport(const PoImportCounts& counts) {
  return Tr("переведено {0}, неточных (fuzzy) {1}, устарело {2}, нет в таблице {3}, без перевода {4}",
            counts.applied, counts.fuzzy, counts.outdated, counts.missing, counts.untranslated);
}

}  // namespace orvanel
