#include "bilingual_sheet.h"

#include <algorithm>
#include <iterator>

#include "shell/user_error.h"
#include "tables/ui_text.h"

namespace orvanel {

const char* const kBilingualHeader[5] = {"key", "column", "original", "translation", "limit"};

namespace {

constexpr std::size_t kKey = 0, kColumn = 1, kOriginal = 2, kTranslation = 3;

std::string LimitOf(const FileKind& kind, const std::string& columnId) {
  for (const ColumnSpec& column : kind.columns)
    if (column.id == columnId) {
      const std::size_t limit = MaxChars(column.form);
      return limit > 0 ? std::to_string(limit) : std::string();
    }
  return {};
}

const std::string& CellOf(const std::vector<std::string>& row, std::size_t column) {
  static const std::string empty;
  return column < row.size() ? row[column] : empty;
}

}  // namespace

SheetRows BilingualSheet(const FileKind& kind, const CellTable& table, const CellTable* translated) {
  SheetRows rows;
  rows.emplace_back(std::begin(kBilingualHeader), std::end(kBilingualHeader));
  // The entries of a PO file of the same texts, each split back into its key
  // and column.
  for (PoEntry& entry : TranslationCatalog(kind, table, PoExportOptions{}, translated).entries) {
    const std::size_t bar = entry.context.rfind('|');
    std::string column = entry.context.substr(bar + 1);
    std::string limit = LimitOf(kind, column);
    rows.push_back({entry.context.substr(0, bar), std::move(column), std::move(entry.original),
                    std::move(entry.translation), std::move(limit)});
  }
  return rows;
}

bool IsBilingualHeader(const std::vector<std::string>& row) {
  return row.size() >= kTranslation + 1 &&
         std::equal(std::begin(kBilingualHeader), std::begin(kBilingualHeader) + kTranslation + 1,
                    row.begin());
}

PoCatalog BilingualCatalog(const FileKind& kind, const SheetRows& rows) {
  if (rows.empty() || !IsBilingualHeader(rows.front()))
    throw UserError(
        Tr("первая строка листа — не «key, column, original, translation»: это не двуязычный лист."));
  PoCatalog catalog;
  catalog.header = std::string(kPoKindField) + ": " + kind.fileName + "\n";
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const std::vector<std::string>& row = rows[r];
    if (std::all_of(row.begin(), row.end(), [](const std::string& cell) { return cell.empty(); })) continue;
    PoEntry entry;
    entry.context = CellOf(row, kKey) + "|" + CellOf(row, kColumn);
    entry.original = CellOf(row, kOriginal);
    entry.translation = CellOf(row, kTranslation);
    entry.line = static_cast<int>(r + 1);
    catalog.entries.push_back(std::move(entry));
  }
  return catalog;
}

}  // namespace orvanel
