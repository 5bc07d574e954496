#pragma once
// The system strings table "sysstring-e.dat": per record a 32-bit identifier
// and one text. Columns: 0 the identifier's low byte, 1 its upper 24 bits as
// six hex digits, 2 the text, 3 (hidden) the byte that ends the text field.
// The count includes a hidden first record of five zero bytes.

#include "file_kind.h"

namespace orvanel {

// The grid columns of this kind.
namespace system_string_column {
enum Column : int { kNumber = 0, kGroup = 1, kText = 2, kEndByte = 3 };
}  // namespace system_string_column

ReadStats ReadSystemStrings(const LoadBuffer& data, CellTable& grid, Progress& progress);
void WriteSystemStrings(const CellTable& grid, Progress& progress, ByteSink& sink);

const FileKind& SystemStringsKind();

}  // namespace orvanel
