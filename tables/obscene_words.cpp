#include "obscene_words.h"

#include "cell_forms.h"
#include "ui_text.h"

namespace orvanel {
namespace {

using namespace obscene_word_column;

}  // namespace

ReadStats ReadObsceneWords(const LoadBuffer& data, CellTable& grid, Progress& progress) {
  ReadStats stats;
  const RecordsRead records =
      ReadRecords(data, grid, progress, 4, EndRule::AtOrBeforeEndBound, [&](std::uint64_t r, int& row) {
        grid.SetCellText(kId, row, FormatDecimalDword(data.Dword(r)));
        // An empty word is a zero length byte and one more byte, whatever it holds.
        if (data.At(r + 4) == 0) return r + 6;
        // Only a word with a nonzero first length byte gets here; for an empty one the word cell
        // is not set, and a record at 100 ends at 106.
        const TextSpan word = ReadTextSpan(data, r + 4, LengthPrefix::LenString);
        grid.SetCellText(kWord, row, word.text);
        return word.next;
      });
  NoteFrame(data, records, stats);
  return stats;
}

void WriteObsceneWords(const CellTable& grid, Progress& progress, ByteSink& sink) {
  WriteRecords(grid, progress, sink, [&](int row, RecordBuffer& out) {
    RowCells cells(grid, row);
    out.PutDword(cells.DecimalDword(kId));
    const std::string_view word = cells.LenText(kWord);
    if (word.empty()) {
      // With the id, these two bytes make up the 6 bytes the reader steps over for an empty word.
      out.PutByte(0);
      out.PutByte(0);
    } else {
      out.PutLenString(word);
    }
    return row;
  });
}

const FileKind& ObsceneWordsKind() {
  static const FileKind instance = [] {
    FileKind kind;
    kind.fileName = "obscene-e.dat";
    kind.columns = {
        {"Id", 50, "id", CellForm::DecimalDword},
        {TrNoop("Мат"), 250, "word", CellForm::LenText},
    };
    kind.canAddRow = true;
    kind.read = ReadObsceneWords;
    kind.write = WriteObsceneWords;
    kind.textColumns = {kWord};
    kind.keyColumns = {kId};
    return kind;
  }();
  return instance;
}

}  // namespace orvanel
