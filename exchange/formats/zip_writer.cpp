#include "zip_writer.h"

#include <zlib.h>

#include <cerrno>
#include <limits>
#include <system_error>

#include "shell/file_errors.h"

namespace orvanel {
namespace {

constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kDataDescriptor = 0x08074b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kEndOfCentralDirectory = 0x06054b50;
constexpr std::uint16_t kVersion = 20;          // 2.0: deflate and data descriptors
constexpr std::uint16_t kSizesFollow = 1 << 3;  // CRC and sizes are in the descriptor
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint16_t kDosDate = (1 << 5) | 1;  // 1980-01-01 00:00: the same bytes on every export
constexpr std::uint64_t kMax32 = std::numeric_limits<std::uint32_t>::max();

// Low byte first, whatever the machine's byte order: 0x0814 becomes 14 08. Higher bits are
// dropped, so limits have to be checked before a value gets here.
void Put16(std::string& out, std::uint64_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8 & 0xFF);
}

void Put32(std::string& out, std::uint64_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16 & 0xFFFF);
}

// A member or an archive past what a zip without its 64-bit extension holds.
[[noreturn]] void TooLarge() { throw std::system_error(std::make_error_code(std::errc::file_too_large)); }

}  // namespace

ZipWriter::ZipWriter(std::ostream& out, int level) : out_(out), level_(level) {}

void ZipWriter::Put(std::string_view bytes) {
  // Clears what an earlier call left in errno, so that it is not taken for the cause of this
  // write's failure.
  errno = 0;
  out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out_) throw std::system_error(LastError());
  // Counted from the archive's first byte rather than asked of the stream, and only after the
  // write succeeded.
  offset_ += bytes.size();
}

std::string ZipWriter::LocalHeader(const Member& member) const {
  std::string header;
  Put32(header, kLocalHeader);
  Put16(header, kVersion);
  Put16(header, member.stored ? 0 : kSizesFollow);
  Put16(header, member.stored ? 0 : kDeflated);
  Put16(header, 0);  // time
  Put16(header, kDosDate);
  Put32(header, member.crc);  // for a deflated member 0: in the descriptor
  Put32(header, member.compressedSize);
  Put32(header, member.size);
  Put16(header, member.name.size());
  Put16(header, 0);  // extra field
  header += member.name;
  return header;
}

void ZipWriter::Begin(const std::string& name) {
  EndMember();
  if (members_.size() == 0xFFFF || offset_ > kMax32) TooLarge();
  members_.push_back({name, offset_, 0, 0, 0});
  Put(LocalHeader(members_.back()));
  deflater_ = std::make_unique<ParallelDeflater>(level_, [this](std::string_view bytes) { Put(bytes); });
}

void ZipWriter::AddStored(const std::string& name, std::string_view bytes) {
  EndMember();
  if (members_.size() == 0xFFFF || offset_ > kMax32 || bytes.size() > kMax32) TooLarge();
  const auto crc = static_cast<std::uint32_t>(crc32(
      crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
  members_.push_back({name, offset_, crc, bytes.size(), bytes.size(), true});
  Put(LocalHeader(members_.back()));
  Put(bytes);
}

void ZipWriter::EndMember() {
  // No member is open before the first Begin, or in Finish on an archive without members.
  if (!deflater_) return;
  // The CRC and sizes are read only after this, when the deflater has taken in the whole member.
  deflater_->Finish();
  Member& member = members_.back();
  member.crc = deflater_->Crc();
  member.size = deflater_->Size();
  member.compressedSize = deflater_->CompressedSize();
  deflater_.reset();
  // The sizes are known only now, so a member that is too large fails after its data has been
  // written.
  if (member.size > kMax32 || member.compressedSize > kMax32) TooLarge();
  std::string descriptor;
  Put32(descriptor, kDataDescriptor);
  Put32(descriptor, member.crc);
  Put32(descriptor, member.compressedSize);
  Put32(descriptor, member.size);
  Put(descriptor);
}

void ZipWriter::Finish() {
  EndMember();
  const std::uint64_t directoryOffset = offset_;
  std::string directory;
  for (const Member& member : members_) {
    Put32(directory, kCentralHeader);
    Put16(directory, kVersion);  // made by
    Put16(directory, kVersion);  // needed to extract
    Put16(directory, member.stored ? 0 : kSizesFollow);
    Put16(directory, member.stored ? 0 : kDeflated);
    Put16(directory, 0);
    Put16(directory, kDosDate);
    Put32(directory, member.crc);
    Put32(directory, member.compressedSize);
    Put32(directory, member.size);
    Put16(directory, member.name.size());
    Put16(directory, 0);  // extra field
    Put16(directory, 0);  // comment
    Put16(directory, 0);  // disk
    Put16(directory, 0);  // internal attributes
    Put32(directory, 0);  // external attributes
    Put32(directory, member.headerOffset);
    directory += member.name;
  }
  const std::uint64_t directorySize = directory.size();
  if (directoryOffset > kMax32 || directorySize > kMax32) TooLarge();
  Put32(directory, kEndOfCentralDirectory);
  Put16(directory, 0);  // this disk
  Put16(directory, 0);  // the directory's disk
  Put16(directory, members_.size());
  Put16(directory, members_.size());
  Put32(directory, directorySize);
  Put32(directory, directoryOffset);
  Put16(directory, 0);  // comment
  Put(directory);
}

}  // namespace orvanel
