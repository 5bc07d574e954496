#include "scratch_file.h"

#include <fstream>
#include <random>
#include <system_error>
#include <vector>

#include "shell/file_errors.h"
#include "shell/user_error.h"
#include "tables/ui_text.h"

namespace orvanel {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kChunk = 1 << 16;

}  // namespace

ScratchFile::ScratchFile(const std::string& name) {
  std::error_code error;
  const fs::path base = fs::temp_directory_path(error);
  if (error) throw UserError(Tr("Нет временной папки: {0}.", DescribeFileError(error)));
  std::random_device seed;
  std::mt19937_64 random((std::uint64_t{seed()} << 32) ^ seed());
  for (int attempt = 0; attempt < 100 && folder_.empty(); ++attempt) {
    const fs::path folder = base / ("orvanel-dat-" + std::to_string(random()));
    if (fs::create_directory(folder, error)) folder_ = folder;
    if (error && error != std::errc::file_exists)
      throw UserError(Tr("Не удалось создать папку во временной папке: {0}.", DescribeFileError(error)));
  }
  if (folder_.empty()) throw UserError(Tr("Не удалось создать папку во временной папке."));
  fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::replace, error);
  file_ = folder_ / name;
}

ScratchFile::~ScratchFile() {
  std::error_code ignored;  // what is left in the temporary folder does no harm
  fs::remove_all(folder_, ignored);
}

bool CopyStreamToFile(std::istream& in, const std::string& path, std::uintmax_t maxBytes) {
  std::ofstream out(fs::u8path(path), std::ios::binary | std::ios::trunc);
  if (!out) throw UserError(Tr("Не удалось создать временный файл: {0}.", DescribeFileError(LastError())));
  std::vector<char> buffer(kChunk);
  std::uintmax_t total = 0;
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    total += got;
    if (total > maxBytes) return false;
    out.write(buffer.data(), static_cast<std::streamsize>(got));
  }
  if (in.bad()) throw UserError(Tr("не удалось прочитать: {0}.", DescribeFileError(LastError())));
  out.close();
  if (!out) throw UserError(Tr("Не удалось записать временный файл: {0}.", DescribeFileError(LastError())));
  return true;
}

void CopyFileToStream(const std::string& path, std::ostream& out) {
  std::ifstream in(fs::u8path(path), std::ios::binary);
  if (!in) throw UserError(Tr("Не удалось прочитать временный файл: {0}.", DescribeFileError(LastError())));
  std::vector<char> buffer(kChunk);
  while (in && out) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    out.write(buffer.data(), in.gcount());
  }
  if (in.bad())
    throw UserError(Tr("Не удалось прочитать временный файл: {0}.", DescribeFileError(LastError())));
}

}  // namespace orvanel
