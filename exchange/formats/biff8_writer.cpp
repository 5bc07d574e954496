#include "biff8_writer.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "biff8_records.h"
#include "column_widths.h"
#include "shell/user_error.h"
#include "tables/ui_text.h"
#include "tables/unicode.h"
#include "xls_workbook.h"

namespace orvanel {
namespace {

using namespace biff8;

// ---- BIFF8 records ----

constexpr std::size_t kMaxRecordData = 8224;  // longer data goes on in CONTINUE records

constexpr unsigned kCellXf = 15;             // XFs 0-14 are the built-in styles, 15 the format of every cell
constexpr unsigned kGeneralFormat = 0;       // built-in number formats
constexpr unsigned kTextFormat = 49;         // "@"
constexpr unsigned kOwnNumberFormat = 0x04;  // a cell XF's number format differs from its style's

void Put8(Bytes& out, unsigned value) { out.push_back(static_cast<std::uint8_t>(value & 0xFFu)); }
void Put16(Bytes& out, unsigned value) {
  Put8(out, value);
  Put8(out, value >> 8);
}
void Put32(Bytes& out, std::uint32_t value) {
  Put16(out, value & 0xFFFFu);
  Put16(out, value >> 16);
}
void PutUnits(Bytes& out, std::u16string_view units) {
  for (const char16_t unit : units) Put16(out, unit);
}
// An 8-bit-length string of Latin letters, stored one byte a character.
void PutShortLatin(Bytes& out, std::string_view text) {
  Put8(out, static_cast<unsigned>(text.size()));
  Put8(out, 0);
  out.insert(out.end(), text.begin(), text.end());
}

void PutRecord(Bytes& stream, unsigned type, const Bytes& data) {
  Put16(stream, type);
  Put16(stream, static_cast<unsigned>(data.size()));
  stream.insert(stream.end(), data.begin(), data.end());
}

Bytes Bof(unsigned substream) {
  Bytes data;
  Put16(data, kBiff8Version);
  Put16(data, substream);
  Put16(data, 0x0DBB);  // build and year of the writing application, as commonly written
  Put16(data, 0x07CC);
  Put32(data, 0);
  Put32(data, 0x06);  // lowest version that can read the file
  return data;
}

Bytes Font() {
  Bytes data;
  Put16(data, 200);     // 10 points, in twentieths
  Put16(data, 0);       // no italic, no strike-out
  Put16(data, 0x7FFF);  // automatic colour
  Put16(data, 400);     // normal weight
  Put16(data, 0);       // no super- or subscript
  Put8(data, 0);        // no underline
  Put8(data, 0);        // family
  Put8(data, 0);        // character set
  Put8(data, 0);
  PutShortLatin(data, "Arial");
  return data;
}

Bytes Xf(bool style, unsigned ignoredAttributes, unsigned numberFormat) {
  Bytes data;
  Put16(data, 0);  // font 0
  Put16(data, numberFormat);
  Put16(data, style ? 0xFFF5 : 0x0001);  // locked; a style has no parent, a cell XF has style 0
  Put8(data, 0x20);                      // general alignment, bottom
  Put8(data, 0);
  Put8(data, 0);
  Put8(data, ignoredAttributes);
  Put32(data, 0);  // no borders
  Put32(data, 0);
  Put16(data, 0x20C0);  // automatic pattern colours
  return data;
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }

// The shared string table, made as strings are added: SST, then CONTINUE
// records once it passes the record limit. A string's header and first
// characters stay in one record; a string cut between records goes on after
// a flags byte, and never between the halves of a surrogate pair.
class SstWriter {
 public:
  void Add(std::u16string_view text) {
    constexpr unsigned kUtf16Flags = 0x01;
    ++count_;
    if (data_.size() + 3 + 4 > kMaxRecordData) Flush();
    Put16(data_, static_cast<unsigned>(text.size()));
    Put8(data_, kUtf16Flags);
    std::size_t done = 0;
    for (;;) {
      std::size_t count = std::min((kMaxRecordData - data_.size()) / 2, text.size() - done);
      if (done + count < text.size() && IsHighSurrogate(text[done + count - 1])) --count;
      PutUnits(data_, text.substr(done, count));
      done += count;
      if (done == text.size()) break;
      Flush();
      Put8(data_, kUtf16Flags);
    }
  }

  // The records, given how many cells refer to the strings.
  Bytes Records(std::uint32_t cellCount) {
    Flush();
    Bytes counts;
    Put32(counts, cellCount);
    Put32(counts, count_);
    std::copy(counts.begin(), counts.end(), records_.begin() + 4);  // they open the SST record's data
    return std::move(records_);
  }

 private:
  void Flush() {
    if (data_.empty() && !records_.empty()) return;
    PutRecord(records_, records_.empty() ? kSst : kContinue, data_);
    data_.clear();
  }

  Bytes data_ = Bytes(8);  // room for the counts, filled in at the end
  Bytes records_;
  std::uint32_t count_ = 0;
};

// Widths in 1/256 of the width of a digit of the default font, 7 pixels.
unsigned ColumnUnits(int pixels) {
  return static_cast<unsigned>(std::min(SheetColumnPixels(pixels) * 256 / 7, 0xFFFF));
}

struct CellString {
  std::uint16_t row, column;
  std::uint32_t string;  // index in the SST
};

// The Workbook stream: the globals substream, then the one worksheet.
Bytes WorkbookStream(const SheetSource& source) {
  // Refused before any cell is converted.
  if (source.RowCount() > kXlsMaxRows)
    throw UserError(Tr("в книге .xls не больше {0} строк, а в таблице их {1}; сохраните таблицу как .xlsx.",
                       kXlsMaxRows, source.RowCount()));
  if (source.ColumnCount() > kXlsMaxColumns)
    throw UserError(
        Tr("в книге .xls не больше {0} столбцов, а в таблице их {1}; сохраните таблицу как .xlsx.",
           kXlsMaxColumns, source.ColumnCount()));
  SstWriter sst;
  std::unordered_map<std::string, std::uint32_t> stringIndex;
  std::uint32_t stringCount = 0;
  std::vector<CellString> cells;  // the non-empty cells, row by row
  std::size_t usedRows = 0, usedColumns = 0;
  std::string text;
  for (std::size_t r = 0; r < source.RowCount(); ++r) {
    for (std::size_t c = 0; c < source.ColumnCount(); ++c) {
      source.CellWtf8(r, c, text);
      if (text.empty()) continue;
      usedRows = r + 1;
      usedColumns = std::max(usedColumns, c + 1);
      const auto [entry, added] = stringIndex.try_emplace(text, stringCount);
      cells.push_back({static_cast<std::uint16_t>(r), static_cast<std::uint16_t>(c), entry->second});
      if (!added) continue;
      const std::u16string units = Wtf8ToUtf16(text);
      if (units.size() > kXlsMaxTextUnits)
        throw UserError(Tr("{0}: текст длиннее {1} знаков не помещается в ячейку .xls.", CellPlace(r, c),
                           kXlsMaxTextUnits));
      sst.Add(units);
      ++stringCount;
    }
    source.RowWritten(r);
  }
  stringIndex.clear();

  Bytes stream;
  PutRecord(stream, kBof, Bof(kGlobalsKind));
  PutRecord(stream, kCodePage, {0xB0, 0x04});  // 1200: texts are UTF-16
  Bytes window;
  for (const unsigned value : {0u, 0u, 0x4000u, 0x2000u, 0x0038u, 0u, 0u, 1u, 0x0258u}) Put16(window, value);
  PutRecord(stream, kWindow1, window);
  // Font index 4 does not exist in BIFF, so readers expect at least four fonts.
  for (int i = 0; i < 4; ++i) PutRecord(stream, kFont, Font());
  PutRecord(stream, kXf, Xf(true, 0x00, kGeneralFormat));  // the Normal style
  for (unsigned i = 1; i < kCellXf; ++i) PutRecord(stream, kXf, Xf(true, 0xF4, kGeneralFormat));
  PutRecord(stream, kXf, Xf(false, kOwnNumberFormat, kTextFormat));
  PutRecord(stream, kStyle, {0x00, 0x80, 0x00, 0xFF});  // built-in style "Normal" on XF 0

  const std::size_t sheetOffsetAt = stream.size() + 4;
  Bytes boundSheet;
  Put32(boundSheet, 0);  // the offset of the sheet's BOF, filled in below
  Put16(boundSheet, 0);  // a visible worksheet
  PutShortLatin(boundSheet, source.SheetName());
  PutRecord(stream, kBoundSheet, boundSheet);
  const Bytes sstRecords = sst.Records(static_cast<std::uint32_t>(cells.size()));
  stream.insert(stream.end(), sstRecords.begin(), sstRecords.end());
  PutRecord(stream, kEof, {});

  const auto sheetOffset = static_cast<std::uint32_t>(stream.size());
  for (int i = 0; i < 4; ++i) stream[sheetOffsetAt + i] = static_cast<std::uint8_t>(sheetOffset >> (8 * i));
  PutRecord(stream, kBof, Bof(kWorksheetKind));
  // Every column, empty cells included, has the Text format, so that what a
  // user types into the sheet stays text.
  for (std::size_t c = 0; c < source.ColumnCount(); ++c) {
    Bytes info;
    Put16(info, static_cast<unsigned>(c));
    Put16(info, static_cast<unsigned>(c));
    Put16(info, ColumnUnits(source.ColumnPixels(c)));
    Put16(info, kCellXf);
    Put16(info, 0);  // shown
    Put16(info, 0);
    PutRecord(stream, kColInfo, info);
  }
  Bytes dimensions;
  Put32(dimensions, 0);
  Put32(dimensions, static_cast<std::uint32_t>(usedRows));  // one past the last row and column
  Put16(dimensions, 0);
  Put16(dimensions, static_cast<unsigned>(usedColumns));
  Put16(dimensions, 0);
  PutRecord(stream, kDimensions, dimensions);
  Bytes cell;
  for (const CellString& placed : cells) {
    cell.clear();
    Put16(cell, placed.row);
    Put16(cell, placed.column);
    Put16(cell, kCellXf);
    Put32(cell, placed.string);
    PutRecord(stream, kLabelSst, cell);
  }
  Bytes window2;
  // Grid lines, headers, zeros, outline symbols shown; the sheet selected and active.
  for (const unsigned value : {0x06B6u, 0u, 0u, 0x40u, 0u, 0u, 0u, 0u, 0u}) Put16(window2, value);
  PutRecord(stream, kWindow2, window2);
  PutRecord(stream, kEof, {});
  return stream;
}

// ---- OLE2 compound document ----

constexpr std::size_t kSector = 512;
constexpr std::size_t kIdsPerSector = kSector / 4;
constexpr std::size_t kHeaderFatIds = 109;  // FAT sector ids in the header
constexpr std::size_t kMiniCutoff = 4096;   // smaller streams would belong in the mini stream
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF, kEndOfChain = 0xFFFFFFFE, kFatSector = 0xFFFFFFFD,
                        kDifatSector = 0xFFFFFFFC, kNoEntry = 0xFFFFFFFF;

void PutEntry(Bytes& out, std::u16string_view name, unsigned type, std::uint32_t child, std::uint32_t start,
              std::uint32_t size) {
  const std::size_t begin = out.size();
  PutUnits(out, name);
  out.resize(begin + 64, 0);
  Put16(out, name.empty() ? 0 : static_cast<unsigned>((name.size() + 1) * 2));
  Put8(out, type);
  Put8(out, name.empty() ? 0 : 1);  // black in the red-black tree of entries
  Put32(out, kNoEntry);             // no siblings
  Put32(out, kNoEntry);
  Put32(out, child);
  out.resize(out.size() + 16 + 4 + 16, 0);  // class id, state bits, times
  Put32(out, start);
  Put32(out, size);
  Put32(out, 0);
}

// Where a compound document of one stream puts its sectors: the stream's,
// one directory sector, the FAT sectors, then any DIFAT sectors for FAT ids
// beyond the header's 109.
struct SectorLayout {
  std::size_t streamSectors = 0, fatSectors = 0, difatSectors = 0;
  std::uint32_t directory = 0, firstFat = 0, firstDifat = 0;
};

SectorLayout LayoutOf(std::size_t streamBytes) {
  SectorLayout layout;
  layout.streamSectors = (streamBytes + kSector - 1) / kSector;
  // The FAT covers its own sectors and the DIFAT's: grown until it holds.
  for (;;) {
    const std::size_t total = layout.streamSectors + 1 + layout.fatSectors + layout.difatSectors;
    const std::size_t fat = (total + kIdsPerSector - 1) / kIdsPerSector;
    const std::size_t difat =
        fat > kHeaderFatIds ? (fat - kHeaderFatIds + kIdsPerSector - 2) / (kIdsPerSector - 1) : 0;
    if (fat == layout.fatSectors && difat == layout.difatSectors) break;
    layout.fatSectors = fat;
    layout.difatSectors = difat;
  }
  layout.directory = static_cast<std::uint32_t>(layout.streamSectors);
  layout.firstFat = layout.directory + 1;
  layout.firstDifat = static_cast<std::uint32_t>(layout.firstFat + layout.fatSectors);
  return layout;
}

std::vector<std::uint32_t> FatOf(const SectorLayout& layout) {
  std::vector<std::uint32_t> fat(layout.fatSectors * kIdsPerSector, kFreeSector);
  for (std::size_t i = 0; i < layout.streamSectors; ++i)
    fat[i] = i + 1 < layout.streamSectors ? static_cast<std::uint32_t>(i + 1) : kEndOfChain;
  fat[layout.directory] = kEndOfChain;
  for (std::size_t i = 0; i < layout.fatSectors; ++i) fat[layout.firstFat + i] = kFatSector;
  for (std::size_t i = 0; i < layout.difatSectors; ++i) fat[layout.firstDifat + i] = kDifatSector;
  return fat;
}

void PutHeader(Bytes& out, const SectorLayout& layout) {
  out = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  out.resize(out.size() + 16, 0);  // class id
  for (const unsigned value : {0x003Eu, 0x0003u, 0xFFFEu, 9u, 6u, 0u, 0u, 0u}) Put16(out, value);
  Put32(out, 0);  // directory sectors: always 0 in version 3
  Put32(out, static_cast<std::uint32_t>(layout.fatSectors));
  Put32(out, layout.directory);
  Put32(out, 0);
  Put32(out, static_cast<std::uint32_t>(kMiniCutoff));
  Put32(out, kEndOfChain);  // no mini FAT
  Put32(out, 0);
  Put32(out, layout.difatSectors ? layout.firstDifat : kEndOfChain);
  Put32(out, static_cast<std::uint32_t>(layout.difatSectors));
  for (std::size_t i = 0; i < kHeaderFatIds; ++i)
    Put32(out, i < layout.fatSectors ? static_cast<std::uint32_t>(layout.firstFat + i) : kFreeSector);
}

// The DIFAT sectors: the ids of the FAT sectors past the header's, each
// sector ending with the id of the next.
void PutDifat(Bytes& out, const SectorLayout& layout) {
  for (std::size_t d = 0; d < layout.difatSectors; ++d) {
    for (std::size_t i = 0; i < kIdsPerSector - 1; ++i) {
      const std::size_t fatIndex = kHeaderFatIds + d * (kIdsPerSector - 1) + i;
      Put32(out, fatIndex < layout.fatSectors ? static_cast<std::uint32_t>(layout.firstFat + fatIndex)
                                              : kFreeSector);
    }
    Put32(out,
          d + 1 < layout.difatSectors ? static_cast<std::uint32_t>(layout.firstDifat + d + 1) : kEndOfChain);
  }
}

Bytes CompoundDocument(Bytes workbook) {
  if (workbook.size() < kMiniCutoff) workbook.resize(kMiniCutoff, 0);  // zero padding after the last EOF
  const SectorLayout layout = LayoutOf(workbook.size());
  Bytes out;
  PutHeader(out, layout);
  out.insert(out.end(), workbook.begin(), workbook.end());
  out.resize(kSector + layout.streamSectors * kSector, 0);
  PutEntry(out, u"Root Entry", 5, 1, kEndOfChain, 0);
  PutEntry(out, u"Workbook", 2, kNoEntry, 0, static_cast<std::uint32_t>(workbook.size()));
  PutEntry(out, u"", 0, kNoEntry, 0, 0);
  PutEntry(out, u"", 0, kNoEntry, 0, 0);
  for (const std::uint32_t id : FatOf(layout)) Put32(out, id);
  PutDifat(out, layout);
  return out;
}

}  // namespace

Bytes Biff8Workbook(const SheetSource& source) { return CompoundDocument(WorkbookStream(source)); }

}  // namespace orvanel
