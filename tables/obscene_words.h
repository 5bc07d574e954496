#pragma once
// The obscene words table "obscene-e.dat": per record an identifier and one
// word. Columns: 0 id, 1 word. An empty word takes two zero bytes.

#include "file_kind.h"

namespace orvanel {

// The grid columns of this kind.
namespace obscene_word_column {
enum Column : int { kId = 0, kWord = 1 };
}  // namespace obscene_word_column

ReadStats ReadObsceneWords(const LoadBuffer& data, CellTable& grid, Progress& progress);
void WriteObsceneWords(const CellTable& grid, Progress& progress, ByteSink& sink);

const FileKind& ObsceneWordsKind();

}  // namespace orvanel
