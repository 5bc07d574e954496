#pragma once
// The NPC names table "npcname-e.dat": per record an identifier, a name, a
// title and a colour. Columns: 0 id, 1 name, 2 colour, 3 title; the file
// holds name, title, colour in that order.

#include "file_kind.h"

namespace orvanel {

// The grid columns of this kind.
namespace npc_column {
enum Column : int { kId = 0, kName = 1, kColour = 2, kTitle = 3 };
}  // namespace npc_column

ReadStats ReadNpcNames(const LoadBuffer& data, CellTable& grid, Progress& progress);
void WriteNpcNames(const CellTable& grid, Progress& progress, ByteSink& sink);

const FileKind& NpcNamesKind();

}  // namespace orvanel
