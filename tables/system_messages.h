#pragma once
// The system messages table "systemmsg-e.dat": per record a message number,
// group bytes, four unnamed bytes, a text, a message type, a colour, a music
// text and a c3_attr text. Columns: 0 number, 1 group, 2 colour, 3 text,
// 4 type, 5 unnamed bytes, 6 music, 7 c3_attr.

#include "file_kind.h"

namespace orvanel {

// The grid columns of this kind.
namespace system_message_column {
enum Column : int {
  kNumber = 0,
  kGroup = 1,
  kColour = 2,
  kText = 3,
  kType = 4,
  kUnnamed = 5,
  kMusic = 6,
  kAttr = 7,
};
}  // namespace system_message_column

ReadStats ReadSystemMessages(const LoadBuffer& data, CellTable& grid, Progress& progress);
void WriteSystemMessages(const CellTable& grid, Progress& progress, ByteSink& sink);

const FileKind& SystemMessagesKind();

}  // namespace orvanel
