#include "file_read.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <system_error>

#include "file_errors.h"
#include "mapped_file.h"
#include "tables/memory_hint.h"
#include "tables/ui_text.h"
#include "user_error.h"

namespace orvanel {
namespace fs = std::filesystem;

namespace {

UserError ChangedWhileRead(const std::string& path) {
  return UserError(
      Tr("Файл {0} не удалось дочитать: пока он читался, его изменила другая программа. Откройте его "
         "ещё раз.",
         QuotedPath(path)));
}

// The identity of the regular file at path, when it is of at most maxBytes.
// A missing file, a directory, a device, a FIFO or a larger file is refused.
FileIdentity IdentityOfReadableFile(const std::string& path, std::uint64_t maxBytes) {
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
  errno = 0;
  const std::optional<FileIdentity> identity = SettledIdentityOf(path);
  if (!identity)
    throw UserError(WithReason(Tr("Не удалось узнать размер файла {0}", QuotedPath(path)), LastError()));
  if (identity->size > maxBytes)
    throw UserError(Tr("Файл {0} слишком велик ({1}): таблица не бывает больше {2} МиБ.", QuotedPath(path),
                       CountText(identity->size, kByteForms), maxBytes >> 20));
  return *identity;
}

// ReadWholeFile, setting identity to that of the file read.
Bytes ReadVerified(const std::string& path, std::uint64_t maxBytes, FileIdentity& identity) {
  const fs::path file = fs::u8path(path);
  identity = IdentityOfReadableFile(path, maxBytes);
  const std::uint64_t size = identity.size;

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
  in.close();
  if (IdentityOf(path) != identity) throw ChangedWhileRead(path);
  return bytes;
}

}  // namespace

Bytes ReadWholeFile(const std::string& path, std::uint64_t maxBytes) {
  FileIdentity ignored;
  return ReadVerified(path, maxBytes, ignored);
}

LoadBuffer LoadFile(const std::string& path, std::uint64_t maxBytes) {
  FileIdentity ignored;
  return LoadFile(path, ignored, maxBytes);
}

LoadBuffer LoadFile(const std::string& path, FileIdentity& identity, std::uint64_t maxBytes) {
  identity = IdentityOfReadableFile(path, maxBytes);
  if (identity.size > 0)
    if (auto mapped = MapFileForReading(path, maxBytes)) return LoadBuffer(std::move(mapped));
  // The identity is then that of the bytes read, which may be another
  // file's than the one looked at a moment before.
  return LoadBuffer(ReadVerified(path, maxBytes, identity));
}

void RefuseLostBytes(const LoadBuffer& data, const std::string& path) {
  if (data.LostBytes())
    throw UserError(
        Tr("Файл {0} не удалось дочитать: пока он читался, его укоротила другая программа или "
           "диск не отдал его байты. Откройте его ещё раз.",
           QuotedPath(path)));
}

void RefuseChangedFile(const LoadBuffer& data, const std::string& path, const FileIdentity& before) {
  RefuseLostBytes(data, path);
  if (IdentityOf(path) != before) throw ChangedWhileRead(path);
}

}  // namespace orvanel
