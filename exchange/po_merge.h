#pragma once
// A new version of a table merged with a translation catalog made for the
// old one, as gettext's msgmerge does with --previous, but with entries
// matched by record key and column: an unchanged text keeps its translation
// and state (a translation equal to its original is a translation), a
// changed one gets the old translation as a fuzzy suggestion beside the old
// original, and a new one waits untranslated.

#include <string>

#include "po_file.h"
#include "tables/cell_table.h"
#include "tables/file_kind.h"

namespace orvanel {

struct PoMergeCounts {
  int translated = 0;  // carried as they were
  int suggested = 0;   // the original changed: the old translation, marked fuzzy
  int untranslated = 0;
};

struct PoMerge {
  PoCatalog catalog;
  PoMergeCounts counts;
};

// The catalog of newer's texts with the translations of translated, a
// catalog of older's texts (a PO file, or one made from a translated table).
PoMerge MergePoCatalog(const FileKind& kind, const CellTable& older, const CellTable& newer,
                       const PoCatalog& translated);

// "переведено 12, подсказок (fuzzy) 2, без перевода 3"
std::string DescribePoMerge(const PoMergeCounts& counts);

}  // namespace orvanel
