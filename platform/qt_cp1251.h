#pragma once
// Qt's text and the tables' cells, both ways, in each column's encoding
// (tables/cell_encoding.h).

#include <QModelIndex>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "tables/cell_encoding.h"

namespace orvanel {

// The item data role under which the grid's models give a cell's column
// encoding, as an int of TextEncoding.
constexpr int kTextEncodingRole = Qt::UserRole + 1;
// The encoding of the cell at index, as its model gives it (cp1251 when the
// model gives none).
TextEncoding EncodingOf(const QModelIndex& index);

// The cell's text, every character (a lone surrogate too) as it is.
QString CellToQString(TextEncoding encoding, std::string_view cell);
// The text as a cell of the encoding holds it; nothing when it cannot (a
// character cp1251 lacks in a cp1251 cell, a zero character in any).
std::optional<std::string> QStringToCell(TextEncoding encoding, const QString& text);

}  // namespace orvanel
