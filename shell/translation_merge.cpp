#include "translation_merge.h"

#include <string_view>
#include <unordered_map>

#include "tables/cell_encoding.h"
#include "tables/table_records.h"
#include "tables/ui_text.h"
#include "tables/unicode.h"
#include "translation_checks.h"

namespace orvanel {
namespace {

// The last row of a table is blank and is not copied. Inserting a row after each filled one keeps
// a blank row at the end of out: two records' rows give three rows.
void CopyRows(const FileKind& kind, const CellTable& from, CellTable& out) {
  const int rows = from.RowCount() - 1;
  // An empty table would make rows -1, which must not reach the cast to an unsigned size.
  out.ReserveRows(static_cast<std::size_t>(rows > 0 ? rows + 1 : 1));
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column <= kind.LastColumn(); ++column)
      out.SetCellText(column, row, from.CellRef(column, row));
    out.InsertRow({}, row + 1);
  }
}

// A note for each non-empty text of a record that one version alone has.
void NoteRecord(const FileKind& kind, const CellTable& table, const TableRecord& record,
                MergeNote::Kind noteKind, const CellTable* translated, const TableRecord* translatedRecord,
                std::vector<MergeNote>& notes) {
  for (int column : kind.textColumns) {
    const std::string_view text = table.CellRef(column, record.lastRow);
    if (text.empty()) continue;
    MergeNote note{noteKind, record.key, column, {}, {}, {}};
    if (noteKind == MergeNote::Kind::Added) {
      note.newOriginal = text;
    } else {
      note.oldOriginal = text;
      if (translatedRecord) note.oldTranslation = translated->CellRef(column, translatedRecord->lastRow);
    }
    notes.push_back(std::move(note));
  }
}

// A line for a carried translation that lost or gained a token.
void NoteTokenProblems(const FileKind& kind, const std::string& key, int column, std::string_view original,
                       std::string_view translation, std::vector<std::string>& problems) {
  std::string found;
  const TextEncoding encoding = ColumnEncoding(kind.columns, column);
  for (const std::string& problem :
       TokenProblems(CellToUtf8(encoding, original), CellToUtf8(encoding, translation)))
    found += (found.empty() ? "" : ", ") + problem;
  // The key cells are numbers, which every encoding holds alike.
  if (!found.empty())
    problems.push_back(Cp1251ToUtf8(key) + "|" + kind.columns.at(static_cast<std::size_t>(column)).id + ": " +
                       found);
}

// Finds the records of one version by key. Versions mostly keep their
// order, so the record after the last one found is tried first, and a map
// of the keys is made only when it is not the one.
class RecordFinder {
 public:
  explicit RecordFinder(const std::vector<TableRecord>& records) : records_(records) {}

  const TableRecord* Find(std::string_view key) {
    if (next_ < records_.size() && records_[next_].key == key) return &records_[next_++];
    if (byKey_.empty()) byKey_ = RecordsByKey(records_);
    const auto found = byKey_.find(key);
    if (found == byKey_.end()) return nullptr;
    next_ = Index(*found->second) + 1;
    return found->second;
  }

  std::size_t Index(const TableRecord& record) const {
    return static_cast<std::size_t>(&record - records_.data());
  }

 private:
  const std::vector<TableRecord>& records_;
  std::size_t next_ = 0;
  std::unordered_map<std::string_view, const TableRecord*> byKey_;
};

}  // namespace

MergeResult MergeTranslation(const FileKind& kind, const CellTable& older, const CellTable& newer,
                             const CellTable& translated, CellTable& out) {
  CopyRows(kind, newer, out);
  return MergeTranslationInto(kind, older, translated, out);
}

MergeResult MergeTranslationInto(const FileKind& kind, const CellTable& older, const CellTable& translated,
                                 CellTable& table) {
  const std::vector<TableRecord> oldRecords = TableRecords(kind, older);
  const std::vector<TableRecord> newRecords = TableRecords(kind, table);
  const std::vector<TableRecord> translatedRecords = TableRecords(kind, translated);
  RecordFinder oldFinder(oldRecords), translatedFinder(translatedRecords);
  std::vector<char> kept(oldRecords.size(), 0);  // by old record: whether the new version has it

  MergeResult result;
  result.records = static_cast<int>(newRecords.size());
  for (const TableRecord& record : newRecords) {
    const TableRecord* found = oldFinder.Find(record.key);
    if (!found) {
      ++result.added;
      NoteRecord(kind, table, record, MergeNote::Kind::Added, nullptr, nullptr, result.notes);
      continue;
    }
    kept[oldFinder.Index(*found)] = 1;
    const TableRecord& old = *found;
    const TableRecord* translation = translatedFinder.Find(record.key);
    for (int column : kind.textColumns) {
      const std::string_view newText = table.CellRef(column, record.lastRow);
      const std::string_view oldText = older.CellRef(column, old.lastRow);
      const std::string_view translatedText =
          translation ? translated.CellRef(column, translation->lastRow) : std::string_view();
      if (newText != oldText) {
        ++result.changed;
        result.notes.push_back({MergeNote::Kind::Changed, record.key, column, std::string(oldText),
                                std::string(newText), std::string(translatedText)});
      } else if (translation && !newText.empty()) {
        ++result.carried;
        // A translation the same as its original keeps every token.
        if (translatedText == newText)
          ++result.identical;
        else
          NoteTokenProblems(kind, record.key, column, newText, translatedText, result.tokenProblems);
        table.SetCellText(column, record.lastRow, translatedText);  // newText is no longer valid
      }
    }
  }
  for (const TableRecord& record : oldRecords) {
    if (kept[oldFinder.Index(record)]) continue;
    ++result.removed;
    NoteRecord(kind, older, record, MergeNote::Kind::Removed, &translated, translatedFinder.Find(record.key),
               result.notes);
  }
  return result;
}

std::string DescribeMerge(const MergeResult& result) {
  // A translation the same as its original may be one left untranslated, so
  // the count tells them apart.
  const std::string carried = result.identical > 0
                                  ? Tr("{0} (как в оригинале {1})", result.carried, result.identical)
                                  : std::to_string(result.carried);
  return Tr("записей {0}: переводов перенесено {1}, изменённых текстов {2}, новых записей {3}, удалённых {4}",
            result.records, carried, result.changed, result.added, result.removed);
}

const char* MergeNoteWord(MergeNote::Kind kind) {
  switch (kind) {
    case MergeNote::Kind::Changed:
      return Tr("изменено");
    case MergeNote::Kind::Added:
      return Tr("новое");
    case MergeNote::Kind::Removed:
      return Tr("удалено");
  }
  // Reached only by a value outside the enumeration.
  return "";
}

}  // namespace orvanel
