#include "system_strings.h"

#include <algorithm>

#include "cell_forms.h"
#include "ui_text.h"

namespace orvanel {
namespace {

using namespace system_string_column;

// Length bytes up to this value mark a text that ends at its zero byte;
// above it the text runs to the byte before the next record's identifier.
constexpr std::uint8_t kLastZeroEndedLength = 120;

// The hidden record after the count: identifier 0 and no text.
constexpr std::uint64_t kLeadRecordSize = 5;

// Passes progress on, but steps only for rows that hold a text: a record
// without text makes no step.
class TextRowProgress final : public Progress {
 public:
  TextRowProgress(const CellTable& grid, Progress& inner) : grid_(grid), inner_(inner) {}
  void BeginProgress(int low, int high) override { inner_.BeginProgress(low, high); }
  void StepProgress(int row) override {
    if (!grid_.GetCellText(kText, row).empty()) inner_.StepProgress(row);
  }
  void SetProgressText(const std::string& utf8Text) override { inner_.SetProgressText(utf8Text); }
  void EndProgress() override { inner_.EndProgress(); }

 private:
  const CellTable& grid_;
  Progress& inner_;
};

}  // namespace

ReadStats ReadSystemStrings(const LoadBuffer& data, CellTable& grid, Progress& progress) {
  ReadStats stats;
  const std::int64_t endBound = EndBound(data);
  const RecordsRead records = ReadRecords(
      data, grid, progress, 4 + kLeadRecordSize, EndRule::BeforeEndBound,
      [&](std::uint64_t r, int& row) -> std::uint64_t {
        const std::uint8_t low = data.At(r);
        const std::uint32_t upper = static_cast<std::uint32_t>(data.At(r + 3)) << 16 |
                                    static_cast<std::uint32_t>(data.At(r + 2)) << 8 | data.At(r + 1);
        grid.SetCellText(kNumber, row, FormatDecimalByte(low));
        grid.SetCellText(kGroup, row, FormatHexDword(upper).substr(2));
        const std::uint8_t length = data.At(r + 4);
        if (length == 0) return r + 5;
        if (length <= kLastZeroEndedLength) {
          const TextField text = ReadText(data, r + 4, LengthPrefix::LenString);
          grid.SetCellText(kText, row, text.text);
          grid.SetCellText(kEndByte, row, "00");
          return text.next;
        }
        // The text runs up to the byte before the next record, which is
        // found by its identifier's low byte: this one's plus 1 (256
        // never matches). Without a match the scan stops at the
        // EndBound, whose byte then ends the text, and reading ends.
        const unsigned next = low + 1u;
        const std::uint64_t start = r + 5;
        const std::uint64_t bound = static_cast<std::uint64_t>(std::max<std::int64_t>(endBound, 0));
        std::uint64_t e = start;
        while (e < bound && static_cast<unsigned>(data.At(e + 1)) != next) ++e;
        std::string text = data.Slice(start, e);
        text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
        const std::uint8_t endByte = data.At(e);
        grid.SetCellText(kText, row, text);
        grid.SetCellText(kEndByte, row, FormatHexBytes(&endByte, 1));
        return e + 1;
      });
  NoteFrame(data, records, stats, 1);
  return stats;
}

void WriteSystemStrings(const CellTable& grid, Progress& progress, ByteSink& sink) {
  TextRowProgress textRows(grid, progress);
  WriteRecords(
      grid, textRows, sink,
      [&](int row, RecordBuffer& out) {
        RowCells cells(grid, row);
        out.PutByte(cells.DecimalByte(kNumber));
        const std::uint32_t upper = cells.HexNumber(kGroup, 6, 6);
        for (int i = 0; i < 3; ++i) out.PutByte(static_cast<std::uint8_t>(upper >> (8 * i)));
        const std::string_view text = cells.LenText(kText);
        if (text.empty()) {
          out.PutByte(0);
          return row;
        }
        // The byte after the text is kept in the hidden column; a row with
        // text must carry it, so that nothing is written on a guess.
        const auto endByte = static_cast<std::uint8_t>(cells.HexNumber(kEndByte, 1, 2));
        out.PutByte(static_cast<std::uint8_t>(text.size() + 1));
        out.PutChars(text);
        out.PutByte(endByte);
        return row;
      },
      WriteLayout{4 + static_cast<int>(kLeadRecordSize), 1});
}

const FileKind& SystemStringsKind() {
  static const FileKind instance = [] {
    FileKind kind;
    kind.fileName = "sysstring-e.dat";
    kind.columns = {
        {"№", 40, "number", CellForm::DecimalByte},
        {TrNoop("Группа"), 60, "group", CellForm::HexNumber},
        {TrNoop("Текст"), 350, "text", CellForm::LenText},
        {"", 0, "end_byte", CellForm::HexNumber},
    };
    kind.read = ReadSystemStrings;
    kind.write = WriteSystemStrings;
    kind.textColumns = {kText};
    kind.keyColumns = {kNumber, kGroup};
    return kind;
  }();
  return instance;
}

}  // namespace orvanel
