#include "file_io.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "user_error.h"

namespace orvanel {
namespace fs = std::filesystem;

namespace {

fs::path ToPath(const std::string& utf8) {
  // u8path keeps UTF-8 names intact on every platform.
  return fs::u8path(utf8);
}

}  // namespace

std::string BaseName(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

Bytes ReadWholeFile(const std::string& path) {
  std::ifstream in(ToPath(path), std::ios::binary);
  if (!in) throw UserError("Не удалось открыть файл «" + path + "» для чтения.");
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw UserError("Не удалось прочитать файл «" + path + "».");
  return bytes;
}

void WriteFileThrough(const std::string& path, const std::function<void(const std::string&)>& write) {
  const fs::path target = ToPath(path);
  fs::path folder = target.parent_path();
  std::error_code ec;
  if (!folder.empty() && !fs::is_directory(folder, ec))
    throw UserError("Папка «" + folder.u8string() + "» не существует.");
  if (fs::is_directory(target, ec)) throw UserError("«" + path + "» — это папка, а не файл.");

  std::random_device random;
  const fs::path temp = target.parent_path() / fs::u8path("." + target.filename().u8string() + "." +
                                                          std::to_string(random()) + ".tmp");
  try {
    write(temp.u8string());
  } catch (...) {
    fs::remove(temp, ec);
    throw;
  }
  fs::rename(temp, target, ec);
  if (ec) {
    fs::remove(temp, ec);
    throw UserError("Не удалось заменить файл «" + path + "».");
  }
}

void WriteFileAtomically(const std::string& path, const Bytes& bytes) {
  WriteFileThrough(path, [&](const std::string& temporaryPath) {
    std::ofstream out(ToPath(temporaryPath), std::ios::binary | std::ios::trunc);
    if (!out)
      throw UserError("Не удалось создать файл в папке «" + ToPath(path).parent_path().u8string() + "».");
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw UserError("Не удалось записать файл «" + path + "».");
  });
}

}  // namespace orvanel
