#pragma once
// A table's translatable texts as a gettext catalog, and a translated
// catalog taken back into a table. Each entry is one non-empty text cell:
// its context is the record's key and the column's title, "1001|Название".

#include <string>
#include <vector>

#include "po_file.h"
#include "shell/edit_history.h"
#include "tables/cell_table.h"
#include "tables/file_kind.h"

namespace orvanel {

// The header field that names the table kind a catalog was made from.
extern const char kPoKindField[];

// The catalog of table's texts. A template (.pot) has a fuzzy header, as
// gettext's own templates do. With translated, a table of the same kind,
// each entry's translation is the text of the same key and column there
// when it differs from table's.
PoCatalog TranslationCatalog(const FileKind& kind, const CellTable& table, bool isTemplate,
                             const CellTable* translated = nullptr);

struct PoImportCounts {
  int applied = 0;       // translations that replace a text (an equal one included)
  int fuzzy = 0;         // translated but marked fuzzy: left out
  int outdated = 0;      // the original text has changed since the export: left out
  int missing = 0;       // the record or column is gone from the table: left out
  int untranslated = 0;  // no translation yet
};

struct PoImport {
  std::vector<CellChange> changes;  // cp1251, only the cells whose text changes
  PoImportCounts counts;
};

// What taking catalog into table would change. A translation that code page
// 1251 cannot hold is refused with a UserError that names the entry's line
// (the caller names the file); a catalog made from another kind of table is
// refused too.
PoImport PlanPoImport(const FileKind& kind, const CellTable& table, const PoCatalog& catalog);

// "переведено 12, неточных 1, устарело 2, нет в таблице 0, без перевода 3"
std::string DescribePoImport(const PoImportCounts& counts);

}  // namespace orvanel
