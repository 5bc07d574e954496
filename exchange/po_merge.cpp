#include "po_merge.h"

#include <unordered_map>

#include "po_translation.h"
#include "tables/ui_text.h"

namespace orvanel {
namespace {

// The column part of a context, as ids have it: a context made with the
// column's title ("1001|Название") is named by the column's id instead.
std::string WithColumnId(const FileKind& kind, const std::string& context) {
  const std::size_t bar = context.rfind('|');
  if (bar == std::string::npos) return context;
  const std::string column = context.substr(bar + 1);
  for (const ColumnSpec& spec : kind.columns)
    if (spec.title == column && !spec.title.empty()) return context.substr(0, bar + 1) + spec.id;
  return context;
}

}  // namespace

PoMerge MergePoCatalog(const FileKind& kind, const CellTable& older, const CellTable& newer,
                       const PoCatalog& translated) {
  std::unordered_map<std::string, std::string> oldOriginals;
  for (PoEntry& entry : TranslationCatalog(kind, older, PoExportOptions{}).entries)
    oldOriginals.emplace(std::move(entry.context), std::move(entry.original));
  std::unordered_map<std::string, const PoEntry*> translations;
  for (const PoEntry& entry : translated.entries)
    translations.emplace(WithColumnId(kind, entry.context), &entry);

  PoMerge merge;
  merge.catalog =
      TranslationCatalog(kind, newer, PoExportOptions{false, PoHeaderField(translated.header, "Language")});
  for (PoEntry& entry : merge.catalog.entries) {
    const auto old = oldOriginals.find(entry.context);
    const auto translation = translations.find(entry.context);
    const bool known = old != oldOriginals.end() && translation != translations.end() &&
                       !translation->second->translation.empty();
    if (!known) {
      ++merge.counts.untranslated;
    } else if (old->second == entry.original) {
      entry.translation = translation->second->translation;
      entry.fuzzy = translation->second->fuzzy;
      ++(entry.fuzzy ? merge.counts.suggested : merge.counts.translated);
    } else {
      entry.translation = translation->second->translation;
      entry.fuzzy = true;
      entry.previous = old->second;
      ++merge.counts.suggested;
    }
  }
  return merge;
}

std::string DescribePoMerge(const PoMergeCounts& counts) {
  return Tr("переведено {0}, подсказок (fuzzy) {1}, без перевода {2}", counts.translated, counts.suggested,
            counts.untranslated);
}

}  // namespace orvanel
