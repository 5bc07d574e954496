#include "skill_groups.h"

#include "cell_forms.h"
#include "ui_text.h"

namespace orvanel {
namespace {

// The eight leading numbers, in file order, and whether each is shown in hex.
struct NumberField {
  int column;
  // Decides both how the reader formats the value and how the writer parses the cell.
  bool hex;
};
// Eight entries of 4 bytes each put the first text 32 bytes into the record.
constexpr NumberField kNumbers[] = {
    {0, false}, {1, false}, {2, true}, {3, false}, {4, false}, {5, true}, {6, true}, {7, false},
};

using namespace skill_group_column;

// Each text's byte-count column is the one just before the text column.
constexpr int kTextColumns[] = {kType, kDescription, kIcon};

}  // namespace

ReadStats ReadSkillGroups(const LoadBuffer& data, CellTable& grid, Progress& progress) {
  ReadStats stats;
  const RecordsRead records =
      ReadRecords(data, grid, progress, 4, EndRule::AtOrBeforeEndBound, [&](std::uint64_t r, int& row) {
        std::uint64_t pos = r;
        for (const NumberField& field : kNumbers) {
          const std::uint32_t value = data.Dword(pos);
          grid.SetCellText(field.column, row, field.hex ? FormatHexDword(value) : FormatDecimalDword(value));
          pos += 4;
        }
        for (int column : kTextColumns) {
          Utf16Field text = ReadUtf16Text(data, pos, stats.textsEndedAtZero);
          grid.SetCellText(column - 1, row, FormatDecimalDword(text.byteCount));
          grid.SetCellText(column, row, text.text);
          pos = text.next;
        }
        grid.SetCellText(kClosing, row, FormatDecimalDword(data.Dword(pos)));
        return pos + 4;
      });
  NoteFrame(data, records, stats);
  return stats;
}

void WriteSkillGroups(const CellTable& grid, Progress& progress, ByteSink& sink) {
  WriteRecords(grid, progress, sink, [&](int row, RecordBuffer& out) {
    RowCells cells(grid, row);
    for (const NumberField& field : kNumbers)
      out.PutDword(field.hex ? cells.HexDword(field.column) : cells.DecimalDword(field.column));
    for (int column : kTextColumns) out.PutUtf16Text(cells.Text(column));
    out.PutDword(cells.DecimalDword(kClosing));
    return row;
  });
}

const FileKind& SkillGroupsKind() {
  static const FileKind instance = [] {
    FileKind kind;
    kind.fileName = "skillgrp.dat";
    kind.columns = {
        {"Id", 30, "id", CellForm::DecimalDword},
        {TrNoop("Ур-нь"), 30, "level", CellForm::DecimalDword},
        {"2", 60, "value2", CellForm::HexDword},
        {TrNoop("треб мана"), 80, "mana", CellForm::DecimalDword},
        {TrNoop("радиус"), 70, "radius", CellForm::DecimalDword},
        {"5", 60, "value5", CellForm::HexDword},
        {"6", 80, "value6", CellForm::HexDword},
        {"7", 30, "value7", CellForm::DecimalDword},
        {TrNoop("дл"), 0, "type_bytes", CellForm::Shown},
        {TrNoop("тип"), 80, "type", CellForm::Utf16Text},
        {TrNoop("дл"), 0, "description_bytes", CellForm::Shown},
        {TrNoop("опис"), 80, "description", CellForm::Utf16Text},
        {TrNoop("дл"), 0, "icon_bytes", CellForm::Shown},
        {TrNoop("иконка"), 80, "icon", CellForm::Utf16Text},
        {"14", 60, "closing", CellForm::DecimalDword},
    };
    kind.canAddRow = true;
    kind.read = ReadSkillGroups;
    kind.write = WriteSkillGroups;
    // The type text and the icon are names the client looks up, not texts.
    kind.textColumns = {kDescription};
    kind.keyColumns = {kId, kLevel};
    return kind;
  }();
  return instance;
}

}  // namespace orvanel
