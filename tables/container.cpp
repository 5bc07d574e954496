#include "container.h"

#include <algorithm>
#include <cstring>

#include "memory_hint.h"
#include "unicode.h"

namespace orvanel {
namespace {

// Room for the most rows the file can hold, made at once: one row for every
// four bytes (no record is shorter), whatever its header promises, so that a
// file with a false count or none never grows the rows by copying them. Only
// address space is taken; memory comes as rows fill it.
std::size_t ExpectedRows(const LoadBuffer& data) {
  constexpr std::uint64_t kMinRecordBytes = 4;
  return static_cast<std::size_t>(data.Size() / kMinRecordBytes + 1);
}

}  // namespace

const Bytes& DatHeader() {
  static const Bytes header = [] {
    Bytes b;
    for (char c : std::string_view("Orvanel2Ver412")) {
      b.push_back(static_cast<std::uint8_t>(c));
      b.push_back(0);
    }
    return b;
  }();
  return header;
}

// The trailer has the form PutLenString writes: 11 characters give the length byte 12 (0x0C), then
// come the text and a zero byte, 13 bytes in all.
const Bytes& SafePackage() {
  static const Bytes trailer = [] {
    Bytes b{0x0C};
    for (char c : std::string_view("SafePackage")) b.push_back(static_cast<std::uint8_t>(c));
    b.push_back(0);
    return b;
  }();
  return trailer;
}

std::uint32_t LoadBuffer::Dword(std::uint64_t pos) const {
  // Each byte is widened to 32 unsigned bits before its shift; a plain byte would be promoted to
  // int, and 0x80 << 24 does not fit a signed int.
  return static_cast<std::uint32_t>(At(pos)) | static_cast<std::uint32_t>(At(pos + 1)) << 8 |
         static_cast<std::uint32_t>(At(pos + 2)) << 16 | static_cast<std::uint32_t>(At(pos + 3)) << 24;
}

std::uint64_t LoadBuffer::Find(std::uint8_t value, std::uint64_t from) const {
  if (from >= size_) return size_;
  const void* found = std::memchr(data_ + from, value, static_cast<std::size_t>(size_ - from));
  return found ? static_cast<std::uint64_t>(static_cast<const std::uint8_t*>(found) - data_) : size_;
}

bool LoadBuffer::Matches(std::uint64_t pos, std::string_view text) const {
  // The order matters: once pos is known to be within size_, the subtraction cannot wrap, whereas
  // pos + text.size() could for a huge pos.
  if (pos > size_ || size_ - pos < text.size()) return false;
  return std::memcmp(data_ + pos, text.data(), text.size()) == 0;
}

std::uint64_t LoadBuffer::FindText(std::string_view text, std::uint64_t from, std::uint64_t before) const {
  const std::uint64_t size = size_;
  if (from >= size || from >= before) return size;
  // An empty text has to leave here, because text.size() - 1 below would wrap. With before = 10
  // and three characters, stop is 12, so the last match tried begins at 9.
  if (text.empty()) return from;
  // A match must begin before `before`, so it ends before before + size - 1.
  const std::uint64_t stop = before >= size ? size : std::min<std::uint64_t>(size, before + text.size() - 1);
  const std::uint8_t* first = data_ + from;
  const std::uint8_t* last = data_ + stop;
  auto it = std::search(first, last, text.begin(), text.end(),
                        [](std::uint8_t b, char c) { return b == static_cast<std::uint8_t>(c); });
  return it == last ? size : static_cast<std::uint64_t>(it - data_);
}

std::string_view LoadBuffer::View(std::uint64_t from, std::uint64_t to) const {
  to = std::min<std::uint64_t>(to, size_);
  if (from >= to) return {};
  return {reinterpret_cast<const char*>(data_) + from, static_cast<std::size_t>(to - from)};
}

std::uint64_t CheckHeader(const LoadBuffer& data) {
  const Bytes& header = DatHeader();
  for (std::uint64_t i = 0; i < 22; ++i)
    if (data.At(i) != header[i]) return i;
  return kDatHeaderSize;
}

std::uint32_t RecordCount(const LoadBuffer& data) { return data.Dword(kDatHeaderSize); }

// One less than the trailer's start: a 100-byte file gives 86, and its trailer begins at 87. The
// result is signed because a file shorter than 14 bytes gives a negative bound.
std::int64_t EndBound(const LoadBuffer& data) { return static_cast<std::int64_t>(data.Size()) - 14; }

TextSpan ReadTextSpan(const LoadBuffer& data, std::uint64_t pos, LengthPrefix prefix) {
  const std::uint8_t first = data.At(pos);
  if (first == 0) return {{}, pos + 1};
  // One-byte CompactString lengths stay below 0x40, so the first byte alone tells the two forms
  // apart. The length value itself is not used; the zero byte ends the text.
  const bool twoBytes = prefix == LengthPrefix::CompactString && first >= 0x40 && first <= 0x7F;
  const std::uint64_t start = pos + (twoBytes ? 2 : 1);
  // Without a closing zero byte Find gives Size(), so the text runs to the end of the file and
  // next lands one past it.
  const std::uint64_t end = data.Find(0, start);
  return {data.View(start, end), end + 1};
}

TextField ReadText(const LoadBuffer& data, std::uint64_t pos, LengthPrefix prefix) {
  const TextSpan span = ReadTextSpan(data, pos, prefix);
  return {std::string(span.text), span.next};
}

Utf16Field ReadUtf16Text(const LoadBuffer& data, std::uint64_t pos, std::size_t& endedAtZero) {
  Utf16Field field;
  field.byteCount = data.Dword(pos);
  const std::uint64_t start = pos + 4;
  const std::uint64_t units = field.byteCount / 2;
  field.next = start + units * 2;
  // Only the bytes inside the loaded ones are converted: the rest read as
  // zeros, and the first zero unit ends the text. A unit cut by the end of
  // the file keeps its first byte.
  const std::uint64_t bytesLeft = start < data.Size() ? data.Size() - start : 0;
  const auto byteCount = static_cast<std::size_t>(std::min(2 * units, bytesLeft));
  const bool zero = byteCount > 0 && AppendUtf16LeAsWtf8(field.text, data.Data() + start, byteCount);
  if (zero) ++endedAtZero;
  return field;
}

void RecordBuffer::Reserve(std::size_t bytes) {
  bytes_.reserve(bytes);
  PreferHugePages(bytes_.data(), bytes_.capacity());
}

void RecordBuffer::PutDword(std::uint32_t value) {
  const std::uint8_t le[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                              static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
  bytes_.insert(bytes_.end(), le, le + 4);
}

void RecordBuffer::SetNumberAt(std::size_t pos, std::uint64_t value, int width) {
  // The bytes must already exist, since at() throws past the end. Shifting a 64-bit value by 64 or
  // more is undefined, hence the zeros from the ninth byte on.
  for (int i = 0; i < width; ++i)
    bytes_.at(pos + static_cast<std::size_t>(i)) = i < 8 ? static_cast<std::uint8_t>(value >> (8 * i)) : 0;
}

void RecordBuffer::PutNumber(std::uint64_t value, int width) {
  const std::size_t pos = bytes_.size();
  // A negative width counts as 0; converted to size_t as it is, it would ask for an enormous
  // buffer.
  bytes_.resize(pos + static_cast<std::size_t>(std::max(width, 0)));
  SetNumberAt(pos, value, width);
}

void RecordBuffer::PutCompactLength(std::size_t n) {
  // 62 characters give v = 63 and the single byte 3F; 63 give v = 64 and the bytes 40 01; 100 give
  // v = 101 and 65 01. The longest text, 16382, gives 7F FF.
  const std::size_t v = n + 1;
  if (v < 64) {
    PutByte(static_cast<std::uint8_t>(v));
  } else {
    const std::uint8_t two[2] = {static_cast<std::uint8_t>(0x40 + v % 64), static_cast<std::uint8_t>(v / 64)};
    bytes_.insert(bytes_.end(), two, two + 2);
  }
}

void RecordBuffer::PutLenString(std::string_view text) {
  if (text.empty()) return PutByte(0);
  // With 255 characters the length byte would wrap to 0, which ReadTextSpan takes for an empty
  // field. A zero byte inside the text would likewise end it early when read back.
  PutByte(static_cast<std::uint8_t>(text.size() + 1));
  PutChars(text);
  PutByte(0);
}

void RecordBuffer::PutCompactString(std::string_view text) {
  if (text.empty()) return PutByte(0);
  PutCompactLength(text.size());
  PutChars(text);
  PutByte(0);
}

void RecordBuffer::PutUtf16Text(std::string_view wtf8) {
  const std::size_t countAt = bytes_.size();
  PutDword(0);
  const std::size_t units = AppendWtf8AsUtf16Le(bytes_, wtf8);
  SetNumberAt(countAt, 2 * units, 4);
}

void WriteHeader(RecordBuffer& file, std::uint64_t value, int width) {
  file.PutBytes(DatHeader());
  file.PutNumber(value, width);
}

std::uint64_t PromisedRecords(const LoadBuffer& data, std::uint64_t hiddenRecords) {
  if (CheckHeader(data) != kDatHeaderSize) return 0;
  const std::uint64_t count = RecordCount(data);
  return count > hiddenRecords ? count - hiddenRecords : 0;
}

RecordsRead ReadRecords(const LoadBuffer& data, CellTable& grid, Progress& progress, std::uint64_t skip,
                        EndRule rule, const RecordDecoder& decode) {
  const std::int64_t endBound = EndBound(data);
  // Progress counts in hundreds of bytes, as do the steps below; a file shorter than the trailer
  // gets an upper end of 0 instead of a negative one.
  ProgressScope scope(progress, 1, static_cast<int>(std::max<std::int64_t>(endBound, 0) / 100));
  auto more = [&](std::uint64_t offset) {
    const auto pos = static_cast<std::int64_t>(offset);
    return rule == EndRule::BeforeEndBound ? pos < endBound : pos <= endBound;
  };
  // After a matching header this base is where the count field begins, so skip has to cover that
  // field too.
  std::uint64_t offset = CheckHeader(data) + skip;
  grid.ReserveRows(ExpectedRows(data));
  int row = 0;
  std::uint64_t records = 0;
  // The bytes read are let go every megabyte, so that a load holds
  // little of the file beside the rows made of it.
  constexpr std::uint64_t kPassedStep = std::uint64_t{1} << 20;
  std::uint64_t nextPassed = kPassedStep;
  while (more(offset)) {
    // The loop has no other way to end than a growing offset, so a decoder that returned the
    // offset it was given would repeat forever.
    offset = decode(offset, row);
    ++records;
    if (offset >= nextPassed) {
      data.Passed(offset);
      // Counted from the offset reached, so one record longer than several steps causes a single
      // call.
      nextPassed = offset + kPassedStep;
    }
    progress.StepProgress(static_cast<int>(std::min<std::uint64_t>(offset / 100, INT32_MAX)));
    // decode may have moved row: a record that starts on row 0 and fills three rows leaves it at
    // 2, and the blank row goes in at 3, where the next record starts.
    ++row;
    grid.InsertRow(std::string(), row);
  }
  return {records, offset};
}

void NoteFrame(const LoadBuffer& data, RecordsRead records, ReadStats& stats, std::uint64_t hiddenRecords) {
  const Bytes& trailer = SafePackage();
  stats.framed = true;
  stats.recordsRead = records.count;
  stats.recordsPromised = PromisedRecords(data, hiddenRecords);
  stats.headerMatched = CheckHeader(data) == kDatHeaderSize;
  // The size test comes first because the subtractions after it would wrap for a file shorter than
  // the trailer. In a 1000-byte file the records must end at 987.
  stats.endsAtTrailer =
      data.Size() >= trailer.size() && records.end == data.Size() - trailer.size() &&
      std::equal(trailer.begin(), trailer.end(), data.Data() + (data.Size() - trailer.size()));
}

void WithReadProgress(const LoadBuffer& data, Progress& progress, const std::function<void()>& scan) {
  ProgressScope scope(progress, 1, static_cast<int>(std::max<std::int64_t>(EndBound(data), 0) / 100));
  scan();
}

}  // namespace orvanel
