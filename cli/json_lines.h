#pragma once
// A Grid as JSON Lines and back: one JSON object per Grid row but the blank
// last one, one member per column of the kind (hidden ones included), every
// value a string of UTF-8, each object on a line of its own.

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "shell/L_view.h"
#include "tables/file_kind.h"
#include "tables/ui_text.h"

namespace orvanel {

// The members' names that lines written before the ids have, column by
// column: the column's title (UTF-8) in language, made unique where a kind
// has none or the same one twice ("столбец 6", "дл (столбец 9)").
std::vector<std::string> JsonKeys(const FileKind& kind, UiLanguage language = CurrentUiLanguage());

// The columns' stable ids ("id", "name", ...), the same in every language.
std::vector<std::string> ColumnIds(const FileKind& kind);

// Writes the rows to out, a line at a time, each member named by its
// column's id; stops at the first write that fails.
void WriteJsonLines(const Grid& grid, const FileKind& kind, std::ostream& out);

// Lays grid out as kind and fills it from JSON Lines: each line one object
// whose members are named by ColumnIds, or by JsonKeys in either language
// (a member left out is an empty cell),
// blank lines only at the end. Throws UserError naming the 1-based line (and
// member) of what cannot be taken: no JSON, not an object, an unknown or
// repeated member, a value that is no string, a character cp1251 lacks.
// Grid row N comes from line N + 1.
void ImportJsonLines(std::string_view text, const FileKind& kind, Grid& grid);

}  // namespace orvanel
