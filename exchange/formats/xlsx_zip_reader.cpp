/*
 * Serves the members of a zip archive held in memory, inflating each through minizip in pieces so
 * that a limit can stop it midway. MemoryArchive stands in for a file: its callbacks read and seek
 * over the borrowed bytes, and minizip hands it back to them as the stream. The constructor opens
 * the archive and refuses names that differ only in letter case, since Inflate looks members up
 * without regard to case. Inflate and Names both move the one current member of the unzFile, so
 * each sets its own starting place.
 */
#include "xlsx_zip_reader.h"

#include <unzip.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

#include "shell/user_error.h"
#include "tables/ui_text.h"

namespace orvanel {
namespace {

// A zip archive in memory, read through minizip's file functions.
class MemoryArchive {
 public:
  explicit MemoryArchive(const Bytes& bytes) : bytes_(bytes) {}

  zlib_filefunc64_def Functions() {
    zlib_filefunc64_def functions{};
    // The stream is the MemoryArchive itself, taken from opaque, so the path is ignored and
    // closing has nothing to free.
    functions.zopen64_file = [](voidpf opaque, const void*, int) -> voidpf { return opaque; };
    functions.zread_file = [](voidpf, voidpf stream, void* buffer, uLong size) -> uLong {
      auto& self = *static_cast<MemoryArchive*>(stream);
      const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(
          size, self.bytes_.size() - std::min<std::uint64_t>(self.pos_, self.bytes_.size())));
      if (count) std::memcpy(buffer, self.bytes_.data() + self.pos_, count);
      self.pos_ += count;
      return static_cast<uLong>(count);
    };
    functions.zwrite_file = [](voidpf, voidpf, const void*, uLong) -> uLong { return 0; };
    functions.ztell64_file = [](voidpf, voidpf stream) -> ZPOS64_T {
      return static_cast<MemoryArchive*>(stream)->pos_;
    };
    functions.zseek64_file = [](voidpf, voidpf stream, ZPOS64_T offset, int origin) -> long {
      auto& self = *static_cast<MemoryArchive*>(stream);
      ZPOS64_T base = 0;
      if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = self.pos_;
      else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = self.bytes_.size();
      else if (origin != ZLIB_FILEFUNC_SEEK_SET)
        return -1;
      // Compares with the room left rather than with base + offset, which could wrap around. With
      // 100 bytes and base 90, an offset of 20 exceeds the 10 left and fails with pos_ unmoved; an
      // offset of 10 lands exactly at the end.
      if (offset > self.bytes_.size() - std::min<ZPOS64_T>(base, self.bytes_.size())) return -1;
      self.pos_ = base + offset;
      return 0;
    };
    functions.zclose_file = [](voidpf, voidpf) -> int { return 0; };
    functions.zerror_file = [](voidpf, voidpf) -> int { return 0; };
    functions.opaque = this;
    return functions;
  }

 private:
  const Bytes& bytes_;
  ZPOS64_T pos_ = 0;
};

}  // namespace

struct ZipReader::Archive {
  explicit Archive(const Bytes& bytes) : memory(bytes) {}
  // Runs while memory is still alive, which unzClose needs because it calls back into it. file is
  // null when the open failed.
  ~Archive() {
    if (file) unzClose(file);  // closes a member left open too
  }
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;
  MemoryArchive memory;
  unzFile file = nullptr;
};

ZipReader::ZipReader(const Bytes& bytes, std::uint64_t inflateLimit, const std::string& format)
    : archive_(std::make_unique<Archive>(bytes)), limit_(inflateLimit) {
  zlib_filefunc64_def functions = archive_->memory.Functions();
  archive_->file = unzOpen2_64("", &functions);
  if (!archive_->file) throw UserError(Tr("не книга {0} или повреждён.", format));
  RefuseDuplicateNames();
}

void ZipReader::RefuseDuplicateNames() {
  std::vector<std::pair<std::string, std::string>> names;  // in lower case, as written
  for (std::string& name : Names()) {
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    names.emplace_back(std::move(lower), std::move(name));
  }
  // Sorting brings equal lower-case names together: "xl/Styles.xml" and "xl/styles.xml" become
  // neighbours, and the message shows the first as it was written.
  std::sort(names.begin(), names.end());
  const auto twice = std::adjacent_find(names.begin(), names.end(),
                                        [](const auto& a, const auto& b) { return a.first == b.first; });
  if (twice != names.end())
    throw UserError(
        Tr("в книге две части с именем «{0}», и неясно, какая из них верна; такая книга не читается.",
           twice->second));
}

// Defined here because unique_ptr can delete Archive only where the type is complete.
ZipReader::~ZipReader() = default;

bool ZipReader::Inflate(const std::string& name, const Sink& sink) {
  unzFile file = archive_->file;
  constexpr int kNoCase = 2;  // part names of a package ignore letter case
  if (unzLocateFile(file, name.c_str(), kNoCase) != UNZ_OK) return false;
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) Fail(name);
  // What the entry says of its size is only a hint, never trusted past the limit.
  if (info.uncompressed_size > limit_) TooLarge(name);
  if (unzOpenCurrentFile(file) != UNZ_OK) Fail(name);
  std::vector<char> chunk(std::size_t{1} << 16);
  std::uint64_t inflated = 0;
  int got = 0;
  // inflated never exceeds limit_, so the subtraction cannot wrap. With a limit of 100 and 90
  // handed on, a piece of 20 is refused before the sink sees it.
  while ((got = unzReadCurrentFile(file, chunk.data(), static_cast<unsigned>(chunk.size()))) > 0) {
    if (static_cast<std::uint64_t>(got) > limit_ - inflated) TooLarge(name);
    inflated += static_cast<std::uint64_t>(got);
    sink(chunk.data(), static_cast<std::size_t>(got), false);
  }
  // Closing checks the CRC of what was read.
  if (got < 0 || unzCloseCurrentFile(file) != UNZ_OK) Fail(name);
  // Sent only after the CRC has matched; until then the sink holds bytes that may yet turn out
  // damaged.
  sink(chunk.data(), 0, true);
  return true;
}

std::vector<std::string> ZipReader::Names() {
  unzFile file = archive_->file;
  std::vector<std::string> names;
  for (int status = unzGoToFirstFile(file); status == UNZ_OK; status = unzGoToNextFile(file)) {
    unz_file_info64 info{};
    char name[1024];
    if (unzGetCurrentFileInfo64(file, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) Fail("?");
    names.emplace_back(name);
  }
  return names;
}

void ZipReader::Fail(const std::string& part) {
  throw UserError(Tr("файл повреждён: не читается часть «{0}».", part));
}

void ZipReader::TooLarge(const std::string& part) const {
  // The shift turns bytes into whole megabytes: 268435456 >> 20 is 256.
  throw UserError(
      Tr("часть «{0}» распаковывается в больше чем {1} МБ; такая книга не читается.", part, limit_ >> 20));
}

bool NameEndsWith(const std::string& name, const std::string& end) {
  // The size test comes first so that the subtraction cannot wrap when end is the longer.
  return name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
}

}  // namespace orvanel
