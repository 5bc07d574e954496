#include "file_read.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <new>
#include <system_error>

#include "file_errors.h"
#include "mapped_file.h"
#include "tables/memory_hint.h"
#include "tables/ui_text.h"
#include "user_error.h"

namespace orvanel {
namespace fs = std::filesystem;

namespace {

// The size of the regular file at path, when it is at most maxBytes. A
// missing file, a directory, a device, a FIFO or a larger file is refused.
std::uint64_t SizeOfReadableFile(const std::string& path, std::uint64_t maxBytes) {
  const fs::path file = fs::u8path(path);
  std::error_code ec;
  // The type is checked before the file is opened: opening a FIFO would wait
  // for a writer, and a device may never end.
  const fs::file_status status = fs::status(file, ec);
  if (!fs::exists(status))
    throw UserError(WithReason(Tr("Не удалось открыть файл {0}", QuotedPath(path)),
                               ec ? ec : std::make_error_code(std::errc::no_such_file_or_directory)));
  if (fs::is_directory(status)) throw UserError(Tr("{0} — это папка, а не файл.", QuotedPath(path)));
  if (!fs::is_regular_file(status))
    throw UserError(Tr("{0} — не обычный файл (устройство, канал или сокет); читаются только обычные файлы.",
                       QuotedPath(path)));
  const std::uintmax_t size = fs::file_size(file, ec);
  if (ec) throw UserError(WithReason(Tr("Не удалось узнать размер файла {0}", QuotedPath(path)), ec));
  if (size > maxBytes)
    throw UserError(Tr("Файл {0} слишком велик ({1} байт): таблица не бывает больше {2} МиБ.",
                       QuotedPath(path), size, maxBytes >> 20));
  return size;
}

}  // namespace

Bytes ReadWholeFile(const std::string& path, std::uint64_t maxBytes) {
  const fs::path file = fs::u8path(path);
  const std::uint64_t size = SizeOfReadableFile(path, maxBytes);

  Bytes bytes;
  try {
    bytes.reserve(static_cast<std::size_t>(size));
    PreferHugePages(bytes.data(), bytes.capacity());
    bytes.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    throw UserError(Tr("Не хватает памяти, чтобы прочитать файл {0}.", QuotedPath(path)));
  }
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  if (!in)
    throw UserError(WithReason(Tr("Не удалось открыть файл {0} для чтения", QuotedPath(path)), LastError()));
  // One read of the whole file; a file that shrank meanwhile gives what it holds.
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (in.bad())
    throw UserError(WithReason(Tr("Не удалось прочитать файл {0}", QuotedPath(path)), LastError()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

LoadBuffer LoadFile(const std::string& path, std::uint64_t maxBytes) {
  if (SizeOfReadableFile(path, maxBytes) > 0)
    if (auto mapped = MapFileForReading(path, maxBytes)) return LoadBuffer(std::move(mapped));
  return LoadBuffer(ReadWholeFile(path, maxBytes));
}

void RefuseLostBytes(const LoadBuffer& data, const std::string& path) {
  if (data.LostBytes())
    throw UserError(
        Tr("Файл {0} не удалось дочитать: пока он читался, его укоротила другая программа или "
           "диск не отдал его байты. Откройте его ещё раз.",
           QuotedPath(path)));
}

}  // namespace orvanel
