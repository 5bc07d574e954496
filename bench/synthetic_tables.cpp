#include "synthetic_tables.h"

#include <array>
#include <vector>

#include "shell/table_io.h"
#include "tables/cell_encoding.h"
#include "tables/cell_forms.h"
#include "tables/unicode.h"

namespace orvanel {
namespace {

// cp1251 text of about length characters, taken from a cycling phrase.
std::string Words(int seed, int length) {
  static const std::string phrase = *Utf8ToCp1251(
      "Тяжёлый меч из закалённой стали, выкованный мастерами северных гор; "
      "повышает силу атаки и защиту владельца. ");
  std::string text;
  text.reserve(static_cast<std::size_t>(length));
  // The phrase has 108 characters of one byte each, so a cut never splits a letter. Seed 16 starts
  // at 112 % 108 = 4, and length 4 takes "лый ", which loses its last space below: a result can be
  // one shorter than asked.
  std::size_t at = static_cast<std::size_t>(seed * 7) % phrase.size();
  while (text.size() < static_cast<std::size_t>(length)) {
    text.push_back(phrase[at]);
    at = (at + 1) % phrase.size();
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string Dec(long long value) { return std::to_string(value); }
std::string Hex(std::uint32_t value) { return FormatHexDword(value); }

// The cells of record r of each kind, column by column.
std::vector<std::string> RecordCells(const std::string& kind, int r) {
  const auto u = static_cast<std::uint32_t>(r);
  if (kind == "systemmsg-e.dat") {
    static const std::array<const char*, 4> types = {"none", "server", "damage", "popup"};
    const std::uint8_t group[3] = {static_cast<std::uint8_t>(r % 7), 0, 0};
    // The unsigned product wraps, the shift leaves 24 bits and the top byte is set to FF: record 1
    // gives FF9E3779, record 0 FF000000.
    return {Dec(r % 256),
            FormatHexBytes(group, 3),
            Hex(0xFF000000u | (u * 2654435761u >> 8)),
            Words(r, 20 + r % 80),
            types[static_cast<std::size_t>(r) % types.size()],
            "00000000",
            r % 5 ? "" : "ItemSound.quest_accept",
            ""};
  }
  if (kind == "sysstring-e.dat")
    return {Dec(r % 256), FormatHexDword(u).substr(2), Words(r, 10 + r % 90), "00"};
  if (kind == "skillname-e.dat")
    return {Dec(r), Dec(1 + r % 5), Words(r, 5 + r % 20), Words(r + 3, 30 + r % 150)};
  if (kind == "npcname-e.dat")
    return {Dec(r), Words(r, 6 + r % 16), "FF80FF00", r % 2 ? "" : Words(r + 1, 8 + r % 12)};
  if (kind == "obscene-e.dat") return {Dec(r), Words(r, 3 + r % 10)};
  if (kind == "actionname-e.dat") {
    const bool listed = r % 2 == 1;
    // Kept in a variable because the cell before it holds its size, two bytes per character, which
    // must count the text after trimming.
    const std::string command = Words(r, 4 + r % 12);
    return {Hex(u),
            Dec(r),
            Hex(0),
            Hex(u % 16),
            listed ? "1" : "0",
            listed ? Hex(u * 3) : "",
            Words(r, 5 + r % 20),
            "icon.action" + Dec(r % 100),
            Words(r + 2, 20 + r % 100),
            Hex(static_cast<std::uint32_t>(2 * command.size())),
            command};
  }
  if (kind == "itemname-e.dat")
    return {Dec(r), Words(r, 8 + r % 12), r % 3 ? "" : "+1", Words(r + 5, 25 + r % 120), "00000000"};
  if (kind == "skillgrp.dat") {
    const std::string type = Words(r, 4 + r % 8), about = Words(r + 1, 10 + r % 30),
                      icon = "icon.skill" + Dec(r % 1000);
    auto bytes = [](const std::string& text) { return Dec(2 * static_cast<long long>(text.size())); };
    return {Dec(r),       Dec(1 + r % 80), Hex(u),      Dec(r % 300), Dec(r % 900),
            Hex(0),       Hex(u % 4),      Dec(r % 2),  bytes(type),  type,
            bytes(about), about,           bytes(icon), icon,         Dec(0)};
  }
  // An unknown kind has no cells, which FillSyntheticGrid takes as the sign to leave the grid only
  // prepared.
  return {};
}

}  // namespace

Bytes SyntheticMonsterPage(int monsters, int aggressiveEvery) {
  std::string page = "<html><table>";
  for (int i = 0; i < monsters; ++i) {
    // Zero is tested first, as it means no aggressive monster and cannot be a divisor; 3 marks
    // monsters 0, 3, 6 and so on.
    const bool aggressive = aggressiveEvery != 0 && i % aggressiveEvery == 0;
    page += "<tr><td><a href=\"monsters.php?id=" + Dec(i) + "&amp;x=1\">Monster " + Dec(i) +
            "</a></td><td align=center>" + Dec(i % 80) + "</td><td>" +
            (aggressive ? "Aggressive" : "Passive") + "</td></tr>\n";
  }
  page += "</table></html>";
  return Bytes(page.begin(), page.end());
}

void FillSyntheticGrid(Grid& grid, const FileKind& kind, int records) {
  PrepareGrid(grid, kind);
  if (RecordCells(kind.fileName, 0).empty()) return;
  for (int r = 0; r < records; ++r) {
    const std::vector<std::string> cells = RecordCells(kind.fileName, r);
    // The texts are made in cp1251; each goes into its column's encoding.
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const int column = static_cast<int>(c);
      grid.SetCellText(column, r, *TextToCell(grid.Encoding(column), Cp1251ToUtf8(cells[c])));
    }
    grid.InsertRow("", r + 1);
  }
}

Bytes SyntheticTable(const FileKind& kind, int records, int editEvery) {
  if (!kind.write) return SyntheticMonsterPage(records, 3);
  Grid grid;
  FillSyntheticGrid(grid, kind, records);
  // With 1000, records 0, 1000, 2000 and so on get a "*" after their column 1. Without the test, a
  // step of 0 would loop for ever.
  if (editEvery > 0)
    for (int r = 0; r < records; r += editEvery)
      grid.SetCellText(1, r, std::string(grid.CellRef(1, r)) + "*");
  NoProgress progress;
  return kind.WriteBytes(grid, progress);
}

}  // namespace orvanel
