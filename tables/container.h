#pragma once
// The frame every table file shares: a 28-byte header text, a 4-byte record
// count, the records back to back and the 13-byte "SafePackage" trailer; the
// text field encodings; and the common reading and writing loops.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cell_table.h"

namespace orvanel {

using Bytes = std::vector<std::uint8_t>;

// "Orvanel2Ver412" as 14 UTF-16LE code units.
const Bytes& DatHeader();
// 0x0C, "SafePackage", 0x00.
const Bytes& SafePackage();

constexpr std::size_t kDatHeaderSize = 28;

// The whole loaded file. Any byte at or past its end reads as zero, so no
// decoder can read outside the loaded bytes. The bytes are held in the
// buffer itself, or by a Storage (a mapped file) that lets the pages a
// reader has gone past go back to the system.
class LoadBuffer {
 public:
  // Bytes kept outside the buffer, at one address while the buffer lives.
  class Storage {
   public:
    virtual ~Storage() = default;
    virtual const std::uint8_t* Data() const = 0;
    virtual std::uint64_t Size() const = 0;
    // No byte before `before` is likely to be read again; a storage may
    // give their memory back and bring them again when they are read.
    virtual void Passed(std::uint64_t before) const = 0;
    // Whether bytes could not be read any more while the buffer lived (the
    // file was cut short meanwhile); they read as zeros.
    virtual bool LostBytes() const = 0;
  };

  LoadBuffer() = default;
  explicit LoadBuffer(Bytes bytes) : bytes_(std::move(bytes)), data_(bytes_.data()), size_(bytes_.size()) {}
  explicit LoadBuffer(std::unique_ptr<const Storage> storage)
      : storage_(std::move(storage)), data_(storage_->Data()), size_(storage_->Size()) {}
  LoadBuffer(LoadBuffer&&) noexcept = default;
  LoadBuffer& operator=(LoadBuffer&&) noexcept = default;
  LoadBuffer(const LoadBuffer&) = delete;
  LoadBuffer& operator=(const LoadBuffer&) = delete;

  std::uint64_t Size() const { return size_; }
  // The first byte; Size() bytes follow.
  const std::uint8_t* Data() const { return data_; }

  std::uint8_t At(std::uint64_t pos) const { return pos < size_ ? data_[pos] : 0; }
  std::uint32_t Dword(std::uint64_t pos) const;
  // The first position at or after from that holds value; Size() when none.
  std::uint64_t Find(std::uint8_t value, std::uint64_t from) const;
  // Whether the bytes at pos equal text (bytes past the end never match).
  bool Matches(std::uint64_t pos, std::string_view text) const;
  // The first position at or after from, and before `before`, where text
  // begins and ends inside the buffer; Size() when none.
  std::uint64_t FindText(std::string_view text, std::uint64_t from, std::uint64_t before = UINT64_MAX) const;
  // The bytes [from, to) that lie inside the buffer, as a string.
  std::string Slice(std::uint64_t from, std::uint64_t to) const { return std::string(View(from, to)); }
  // The same bytes as a view, valid while the buffer lives.
  std::string_view View(std::uint64_t from, std::uint64_t to) const;

  // Tells the storage that the reader has gone past `before`.
  void Passed(std::uint64_t before) const {
    if (storage_) storage_->Passed(before);
  }
  // Whether the file was cut short while it was read (see Storage).
  bool LostBytes() const { return storage_ && storage_->LostBytes(); }

 private:
  Bytes bytes_;
  std::unique_ptr<const Storage> storage_;
  const std::uint8_t* data_ = nullptr;
  std::uint64_t size_ = 0;
};

// Offset just after the header: 28 when the first 22 bytes ("Orvanel2Ver")
// match, otherwise the index of the first byte that differs. The three
// version characters are never compared.
std::uint64_t CheckHeader(const LoadBuffer& data);
// The stored record count; readers never rely on it.
std::uint32_t RecordCount(const LoadBuffer& data);
// File length - 14: the offset of the last byte before the trailer.
std::int64_t EndBound(const LoadBuffer& data);

enum class LengthPrefix {
  LenString,      // one length byte
  CompactString,  // one byte, or two when the first is 0x40 to 0x7F
};

struct TextField {
  std::string text;
  std::uint64_t next = 0;  // position after the field's zero byte
};

// Reads a LenString or CompactString field: a zero byte is an empty text of
// one byte; otherwise the length prefix is skipped by its form and the text
// runs to the next zero byte, every other byte kept.
TextField ReadText(const LoadBuffer& data, std::uint64_t pos, LengthPrefix prefix);

struct TextSpan {
  std::string_view text;  // a view of the loaded bytes
  std::uint64_t next = 0;
};
// ReadText without a copy of the text, for readers that hand it straight on.
TextSpan ReadTextSpan(const LoadBuffer& data, std::uint64_t pos, LengthPrefix prefix);

struct Utf16Field {
  std::string text;  // the code units as WTF-8 (cell_encoding.h)
  std::uint32_t byteCount = 0;
  std::uint64_t next = 0;
};

// Reads a Utf16Text field: a 32-bit byte count, then count / 2 code units,
// every one kept. A zero unit ends the text, since cells hold no zero; the
// field still ends after its count, and endedAtZero counts such texts. An
// odd count leaves its last byte to the next field. A unit whose second byte
// lies past the end of the file takes that byte as zero.
Utf16Field ReadUtf16Text(const LoadBuffer& data, std::uint64_t pos, std::size_t& endedAtZero);

// A growable buffer in which a writer assembles bytes.
class RecordBuffer {
 public:
  void Reserve(std::size_t bytes);
  void PutByte(std::uint8_t value) { bytes_.push_back(value); }
  void PutDword(std::uint32_t value);
  void PutBytes(const Bytes& bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
  void PutChars(std::string_view text) {
    const auto* first = reinterpret_cast<const std::uint8_t*>(text.data());
    bytes_.insert(bytes_.end(), first, first + text.size());
  }
  // value as width bytes, least significant first (zeros past the eighth).
  void PutNumber(std::uint64_t value, int width);
  // Overwrites width bytes at pos with value as PutNumber writes it.
  void SetNumberAt(std::size_t pos, std::uint64_t value, int width);
  // The CompactLength prefix of a text of n characters: v = n + 1 as one byte
  // below 64, else 0x40 + v % 64 followed by v / 64.
  void PutCompactLength(std::size_t n);
  // A non-empty text behind a one-byte length, or 0x00 when empty. The text
  // must hold at most 254 characters.
  void PutLenString(std::string_view text);
  // A non-empty text behind a CompactLength, or 0x00 when empty.
  void PutCompactString(std::string_view text);
  // A 32-bit byte count and the text, WTF-8 as a UTF-16 cell holds it, as
  // UTF-16LE code units.
  void PutUtf16Text(std::string_view wtf8);

  std::size_t Size() const { return bytes_.size(); }
  const Bytes& bytes() const { return bytes_; }
  Bytes Take() { return std::move(bytes_); }
  // Empties the buffer and keeps its memory for the bytes that follow.
  void Clear() { bytes_.clear(); }

 private:
  Bytes bytes_;
};

// The longest texts the length prefixes can express.
constexpr std::size_t kMaxLenStringChars = 254;
constexpr std::size_t kMaxCompactStringChars = 16382;  // v / 64 must fit a byte

// Writes DatHeader and then value as width bytes, least significant first.
void WriteHeader(RecordBuffer& file, std::uint64_t value, int width);

// ---- The common reading loop --------------------------------------------

struct ReadStats {
  // UTF-16 texts that a zero code unit ended before their byte count did:
  // the units after it are not in the cell, and a save leaves them out.
  std::size_t textsEndedAtZero = 0;
  // Records decoded, and the records the header's count promises (0 for a
  // file without the header, whose count means nothing).
  std::uint64_t recordsRead = 0;
  std::uint64_t recordsPromised = 0;
  // Whether the file was read as a table file (a page is not), and what its
  // frame says of the reading: whether the header text matched, and whether
  // the last record ended where the trailer begins and the trailer follows.
  bool framed = false;
  bool headerMatched = false;
  bool endsAtTrailer = false;

  // Whether the file holds fewer records than its header promises.
  bool FewerThanPromised() const { return recordsRead < recordsPromised; }
  bool MoreThanPromised() const { return headerMatched && recordsRead > recordsPromised; }
  // Whether the reading fits the file: a table file whose header, count and
  // end all agree with it, or a page that gave at least one row.
  bool Fits() const {
    return framed ? headerMatched && recordsRead == recordsPromised && endsAtTrailer : recordsRead > 0;
  }
};

// The records the count of a file with the header promises, less those
// that a kind keeps hidden; 0 for a file without the header.
std::uint64_t PromisedRecords(const LoadBuffer& data, std::uint64_t hiddenRecords = 0);

enum class EndRule {
  BeforeEndBound,      // records start before the EndBound
  AtOrBeforeEndBound,  // records start at or before the EndBound
};

// Decodes one record that starts at offset into the grid, beginning at row
// (a record may take several rows and leave row on its last one). Returns the
// offset after the record, which must be past offset.
using RecordDecoder = std::function<std::uint64_t(std::uint64_t offset, int& row)>;

struct RecordsRead {
  std::uint64_t count = 0;  // records decoded
  std::uint64_t end = 0;    // the offset after the last one
};

// The first record starts at CheckHeader() + skip. After each record a blank
// row is inserted below it, so the grid always ends with a blank row.
RecordsRead ReadRecords(const LoadBuffer& data, CellTable& grid, Progress& progress, std::uint64_t skip,
                        EndRule rule, const RecordDecoder& decode);

// Fills stats with what the file's frame says of records: the count read,
// the count promised (less hiddenRecords that a kind keeps out of its rows),
// whether the header matched and whether the records ended at the trailer.
void NoteFrame(const LoadBuffer& data, RecordsRead records, ReadStats& stats,
               std::uint64_t hiddenRecords = 0);

// Runs scan between BeginProgress(1, EndBound / 100) and EndProgress, the
// progress frame of ReadRecords, for a reader that walks the bytes its own
// way. EndProgress runs however scan ends.
void WithReadProgress(const LoadBuffer& data, Progress& progress, const std::function<void()>& scan);

// ---- The common writing loop --------------------------------------------

// Where a writer puts the file it encodes: its bytes in order, a block at a
// time, and at the end a fix of bytes put before (the record count, known
// only when the records are written). Each throws when the bytes cannot go
// where the sink sends them.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Append(const std::uint8_t* data, std::size_t size) = 0;
  virtual void Overwrite(std::uint64_t pos, const std::uint8_t* data, std::size_t size) = 0;
};

// A sink that keeps the whole file in memory.
class BytesSink final : public ByteSink {
 public:
  void Append(const std::uint8_t* data, std::size_t size) override;
  void Overwrite(std::uint64_t pos, const std::uint8_t* data, std::size_t size) override;
  Bytes Take() { return std::move(bytes_); }

 private:
  Bytes bytes_;
};

// A sink that drops the bytes, for a writer run only to learn whether
// every cell fits.
class DiscardingSink final : public ByteSink {
 public:
  void Append(const std::uint8_t*, std::size_t) override {}
  void Overwrite(std::uint64_t, const std::uint8_t*, std::size_t) override {}
};

// Encodes the record that starts at row into out and returns the last row
// it used. Throws CellError for a cell that does not fit its field.
using RecordEncoder = std::function<int(int row, RecordBuffer& out)>;

struct WriteLayout {
  int headerWidth = 4;           // bytes of the count field
  std::uint64_t countExtra = 0;  // records the count includes beyond those written
};

// Encodes rows 0 to RowCount() - 2 (never the blank last row) into sink:
// header, count, records, trailer. The records go out in blocks of about a
// megabyte through one buffer, so a save never holds the whole file. When
// a cell fails, the CellError leaves with part of the file in sink; the
// save that owns the sink throws that part away.
void WriteRecords(const CellTable& grid, Progress& progress, ByteSink& sink, const RecordEncoder& encode,
                  WriteLayout layout = {});

}  // namespace orvanel
