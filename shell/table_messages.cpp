#include "table_messages.h"

#include "tables/ui_text.h"
#include "tables/unicode.h"
#include "user_error.h"

namespace orvanel {
namespace {

// cp1251 text with its control characters written out (\n, \t, \x1B), so
// that a message stays one line and cannot drive a terminal. The byte 0x98
// stands for the C1 control U+0098 and is written out too.
std::string EscapeControls(const std::string& cp1251) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string shown;
  for (const char c : cp1251) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (byte < 0x20 || byte == 0x7F || byte == 0x98) {
      shown += "\\x";
      shown += kDigits[byte >> 4];
      shown += kDigits[byte & 0x0F];
    } else {
      shown += c;
    }
  }
  return shown;
}

// A cell text as it appears in a message: UTF-8, cut when very long, its
// control characters escaped.
std::string QuoteForMessage(const std::string& cp1251) {
  constexpr std::size_t kShown = 80;
  std::string shown = Cp1251ToUtf8(EscapeControls(cp1251.substr(0, kShown)));
  if (cp1251.size() > kShown) shown += "…";
  return Tr("«{0}»", shown);
}

}  // namespace

std::string ColumnForMessage(const FileKind& kind, int column) {
  const bool titled = column < static_cast<int>(kind.columns.size()) &&
                      !kind.columns[static_cast<std::size_t>(column)].title.empty();
  return titled ? Tr("«{0}»", Tr(kind.columns[static_cast<std::size_t>(column)].title))
                : Tr("{0} (без заголовка)", column + 1);
}

std::string DescribeCell(const FileKind& kind, const CellError& error, int firstRow) {
  std::string where = Tr("Строка {0}", error.row + firstRow);
  if (error.column >= 0)
    where = CellPlace(where, ColumnForMessage(kind, error.column)) + ": " + QuoteForMessage(error.text);
  return Tr("{0} — {1}.", where, error.problem);
}

std::string DescribeCellError(const FileKind& kind, const CellError& error) {
  return DescribeCell(kind, error) + " " + Tr("Файл не записан.");
}

std::string DescribeBadCells(const FileKind& kind, const BadCells& bad, const std::string& tail,
                             int firstRow) {
  if (bad.cells.size() == 1 && bad.more == 0 && bad.complete)
    return DescribeCell(kind, bad.cells.front(), firstRow) + " " + tail;
  std::string text;
  for (const CellError& cell : bad.cells) text += DescribeCell(kind, cell, firstRow) + "\n";
  if (bad.more > 0 || !bad.complete)
    text +=
        (bad.complete ? Tr("И ещё ячеек: {0}.\n", bad.more) : Tr("И ещё ячеек, не меньше: {0}.\n", bad.more));
  return text + tail;
}

std::string DescribeShortRead(const ReadStats& stats) {
  return Tr("Заголовок файла обещает записей: {0}, а прочитано: {1}.", stats.recordsPromised,
            stats.recordsRead);
}

std::string DescribeMisfit(const ReadStats& stats) {
  if (!stats.framed || stats.Fits()) return {};
  if (!stats.headerMatched)
    return Tr(
        "Файл не начинается с заголовка таблицы: это не таблица или она ещё закодирована для "
        "клиента игры (сначала раскодируйте её).");
  if (stats.FewerThanPromised()) return DescribeShortRead(stats);
  if (stats.MoreThanPromised())
    return Tr(
        "Заголовок файла обещает записей: {0}, а прочитано больше: {1} — файл, похоже, другого вида или к "
        "нему "
        "дописаны байты.",
        stats.recordsPromised, stats.recordsRead);
  return Tr(
      "Записи кончаются не у завершающей метки файла: файл, похоже, другого вида или к нему "
      "дописаны байты.");
}

std::string DescribeReplacedCharacters(std::size_t count) {
  return Tr("Символов, которых нет в кодировке cp1251, заменено на «?»: {0}.", count);
}

}  // namespace orvanel
