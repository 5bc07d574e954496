#include "scratch_file.h"

#include <fstream>
#include <system_error>
#include <vector>

#include "shell/file_errors.h"
#include "shell/file_save_folder.h"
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
  // The folders are named as those of saves of a file "orvanel-dat" there.
  const fs::path owner = base / "orvanel-dat";
  RemoveAbandonedSaves(owner);
  try {
    folder_ = std::make_unique<SaveFolder>(SaveFolderPattern(owner), MakePrivateFolder);
  } catch (const std::system_error& e) {
    throw UserError(Tr("Не удалось создать папку во временной папке: {0}.", DescribeFileError(e.code())));
  }
  file_ = folder_->path() / fs::u8path(name);
}

ScratchFile::~ScratchFile() = default;

std::string ScratchFile::Folder() const { return folder_ ? folder_->path().u8string() : std::string(); }

void ScratchFile::MoveTo(std::ostream& out) {
  std::ifstream in(file_, std::ios::binary);
  if (!in) throw UserError(Tr("Не удалось прочитать временный файл: {0}.", DescribeFileError(LastError())));
#ifndef _WIN32
  folder_.reset();  // an open file outlives its name
#endif
  std::vector<char> buffer(kChunk);
  while (in && out) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    out.write(buffer.data(), in.gcount());
  }
  const bool failed = in.bad();
  in.close();
  folder_.reset();
  if (failed)
    throw UserError(Tr("Не удалось прочитать временный файл: {0}.", DescribeFileError(LastError())));
}

}  // namespace orvanel
