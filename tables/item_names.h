#pragma once
// The item names table "itemname-e.dat": per record an id, a name and an
// additional name (both UTF-16 in the file), a description (cp1251) and a
// popup value. Columns: 0 id, 1 name, 2 additional name, 3 description,
// 4 popup, in file order.

#include "file_kind.h"

namespace orvanel {

// The grid columns of this kind.
namespace item_name_column {
enum Column : int { kId = 0, kName = 1, kAddName = 2, kDescription = 3, kPopup = 4 };
}  // namespace item_name_column

ReadStats ReadItemNames(const LoadBuffer& data, CellTable& grid, Progress& progress);
void WriteItemNames(const CellTable& grid, Progress& progress, ByteSink& sink);

const FileKind& ItemNamesKind();

}  // namespace orvanel
