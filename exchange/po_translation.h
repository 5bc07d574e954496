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
#include "tables/ui_text.h"

namespace orvanel {

// The header field that names the table kind a catalog was made from.
extern const char kPoKindField[];

struct PoExportOptions {
  bool isTemplate = false;  // a .pot: a fuzzy header with the placeholders msginit fills in
  std::string language;     // the Language header field, "en"; empty when not known
};

// The catalog of table's texts. Each entry names its record by key and its
// column by the column's stable id ("1001|name"), carries the record's other
// texts, the field's limit (max-length:N), the tokens to keep and a #:
// reference to the row; a text with printf forms is flagged c-format. With
// translated, a table of the same kind, each entry's translation is the text
// of the same key and column there when it differs from table's.
PoCatalog TranslationCatalog(const FileKind& kind, const CellTable& table, const PoExportOptions& options,
                             const CellTable* translated = nullptr);

// Writes the same catalog to writer one entry at a time, each as it is made.
void WriteTranslationCatalog(const FileKind& kind, const CellTable& table, const PoExportOptions& options,
                             const CellTable* translated, PoWriter& writer);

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
  // "строка 12 (1000|name): нет «$s2»": translations whose tokens differ
  // from their original's, taken all the same.
  std::vector<std::string> tokenProblems;
};

struct PoImportOptions {
  bool strict = false;  // a translation whose tokens differ refuses the file
  // What a refusal ends by saying was not done: the tool writes no table;
  // the editor changes none of its cells.
  const char* outcome = TrNoop("таблица не записана");
};

// What taking catalog into table would change. Entries made with the
// column titles as contexts ("1001|Название") are taken too. Translations
// that code page 1251 cannot hold or that do not fit their field are
// refused all in one UserError that names each entry's line and context
// (the first ones, the rest counted; the caller names the file); a catalog
// made from another kind of table is refused too.
PoImport PlanPoImport(const FileKind& kind, const CellTable& table, const PoCatalog& catalog,
                      const PoImportOptions& options = {});

// The same for the PO file at path, read one entry at a time; what
// ReadPoFile refuses is refused too.
PoImport PlanPoFileImport(const FileKind& kind, const CellTable& table, const std::string& path,
                          const PoImportOptions& options = {});

// "переведено 12, неточных 1, устарело 2, нет в таблице 0, без перевода 3"
std::string DescribePoImport(const PoImportCounts& counts);
// "; метки не как в оригинале: 2" and the first of them, one a line; empty
// when there are none.
std::string DescribeTokenProblems(const std::vector<std::string>& problems);

// The older form of TranslationCatalog: a template or a PO file without a
// language.
inline PoCatalog TranslationCatalog(const FileKind& kind, const CellTable& table, bool isTemplate,
                                    const CellTable* translated = nullptr) {
  return TranslationCatalog(kind, table, PoExportOptions{isTemplate, {}}, translated);
}

}  // namespace orvanel
