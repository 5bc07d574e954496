#include "translation_review.h"

#include <map>
#include <set>

#include "tables/cell_encoding.h"
#include "tables/table_records.h"
#include "tables/ui_text.h"
#include "tables/unicode.h"
#include "translation_checks.h"

namespace orvanel {
namespace {

struct TextPair {
  const std::string& original;
  const std::string& translation;
  std::size_t limit;
};

void Untranslated(const TextPair& text, std::vector<std::string>& out) {
  if (text.translation.empty())
    out.push_back(Tr("нет перевода"));
  else if (text.translation == text.original)
    out.push_back(Tr("не переведено: как в оригинале"));
}

void ChangedTokens(const TextPair& text, std::vector<std::string>& out) {
  if (text.translation.empty() || text.translation == text.original) return;
  for (std::string& problem : TokenProblems(text.original, text.translation))
    out.push_back(std::move(problem));
}

void OverTheLimit(const TextPair& text, std::vector<std::string>& out) {
  if (text.limit == 0) return;
  const std::size_t characters = Utf8ToUtf16(text.translation).size();
  if (characters > text.limit)
    out.push_back(
        Tr("длиннее поля: {0}, а помещается {1}", CountText(characters, kCharacterForms), text.limit));
}

void DoubledSpaces(const TextPair& text, std::vector<std::string>& out) {
  if (text.translation.find("  ") != std::string::npos && text.original.find("  ") == std::string::npos)
    out.push_back(Tr("двойной пробел"));
}

// The rules that judge one text by itself, in the order they are told.
constexpr void (*kTextRules[])(const TextPair&, std::vector<std::string>&) = {
    Untranslated,
    ChangedTokens,
    OverTheLimit,
    DoubledSpaces,
};

std::size_t LimitOf(const FileKind& kind, int column) {
  return MaxChars(kind.columns.at(static_cast<std::size_t>(column)).form);
}

}  // namespace

std::vector<std::string> ReviewText(const std::string& original, const std::string& translation,
                                    std::size_t limit) {
  std::vector<std::string> findings;
  const TextPair text{original, translation, limit};
  for (const auto rule : kTextRules) rule(text, findings);
  return findings;
}

std::vector<TranslationFinding> ReviewTranslation(const FileKind& kind, const CellTable& original,
                                                  const CellTable& translated) {
  const std::vector<TableRecord> translatedRecords = TableRecords(kind, translated);
  const auto translatedByKey = RecordsByKey(translatedRecords);
  std::vector<TranslationFinding> findings;
  // Each source text with the translations it was given, to find one source
  // translated in two ways.
  std::map<std::pair<int, std::string>, std::set<std::string>> translationsOf;
  struct Seen {
    std::size_t finding;  // where the findings of its record end
    std::pair<int, std::string> source;
    std::string translation;
    TranslationFinding where;
  };
  std::vector<Seen> seen;
  for (const TableRecord& record : TableRecords(kind, original)) {
    const auto match = translatedByKey.find(record.key);
    for (int column : kind.textColumns) {
      const TextEncoding encoding = ColumnEncoding(kind.columns, column);
      const std::string source = CellToUtf8(encoding, original.CellRef(column, record.lastRow));
      if (source.empty()) continue;
      if (match == translatedByKey.end()) {
        findings.push_back({record.key, column, -1, Tr("записи нет в переводе")});
        continue;
      }
      const int row = match->second->lastRow;
      const std::string translation = CellToUtf8(encoding, translated.CellRef(column, row));
      for (std::string& reason : ReviewText(source, translation, LimitOf(kind, column)))
        findings.push_back({record.key, column, row, std::move(reason)});
      if (translation.empty() || translation == source) continue;
      translationsOf[{column, source}].insert(translation);
      seen.push_back({findings.size(), {column, source}, translation, {record.key, column, row, {}}});
    }
  }
  // A source translated in more ways than one is told at each of its records.
  std::vector<TranslationFinding> merged;
  std::size_t next = 0;
  for (const Seen& text : seen) {
    for (; next < text.finding; ++next) merged.push_back(std::move(findings[next]));
    const std::set<std::string>& ways = translationsOf[text.source];
    if (ways.size() < 2) continue;
    TranslationFinding finding = text.where;
    finding.reason = Tr("тот же оригинал переведён по-разному, вариантов: {0}", ways.size());
    merged.push_back(std::move(finding));
  }
  for (; next < findings.size(); ++next) merged.push_back(std::move(findings[next]));
  return merged;
}

}  // namespace orvanel
