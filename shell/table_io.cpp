#include "table_io.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "tables/unicode.h"

namespace orvanel {
namespace fs = std::filesystem;

namespace {

fs::path ToPath(const std::string& utf8) {
  // u8path keeps UTF-8 names intact on every platform.
  return fs::u8path(utf8);
}

// A cell text as it appears in a message: UTF-8, cut when very long.
std::string QuoteForMessage(const std::string& cp1251) {
  constexpr std::size_t kShown = 80;
  std::string shown = Cp1251ToUtf8(cp1251.substr(0, kShown));
  if (cp1251.size() > kShown) shown += "…";
  return "«" + shown + "»";
}

}  // namespace

std::string BaseName(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string SaveTargetName(const std::string& path) {
  const std::string ext = ".dat";
  const bool hasExt =
      path.size() >= ext.size() && path.compare(path.size() - ext.size(), ext.size(), ext) == 0;
  return hasExt ? path : path + ext;
}

const FileKind& KindOfFile(const std::string& path, const std::string& kindName) {
  const std::string name = kindName.empty() ? BaseName(path) : kindName;
  if (const FileKind* kind = FindFileKind(name)) return *kind;
  throw UserError("«" + name + "» — неизвестный вид таблицы. Известные имена файлов: " + KnownFileNames() +
                  ".");
}

Bytes ReadWholeFile(const std::string& path) {
  std::ifstream in(ToPath(path), std::ios::binary);
  if (!in) throw UserError("Не удалось открыть файл «" + path + "» для чтения.");
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw UserError("Не удалось прочитать файл «" + path + "».");
  return bytes;
}

void WriteFileAtomically(const std::string& path, const Bytes& bytes) {
  const fs::path target = ToPath(path);
  fs::path folder = target.parent_path();
  std::error_code ec;
  if (!folder.empty() && !fs::is_directory(folder, ec))
    throw UserError("Папка «" + folder.u8string() + "» не существует.");
  if (fs::is_directory(target, ec)) throw UserError("«" + path + "» — это папка, а не файл.");

  std::random_device random;
  const fs::path temp = target.parent_path() / fs::u8path("." + target.filename().u8string() + "." +
                                                          std::to_string(random()) + ".tmp");
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) throw UserError("Не удалось создать файл в папке «" + folder.u8string() + "».");
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      fs::remove(temp, ec);
      throw UserError("Не удалось записать файл «" + path + "».");
    }
  }
  fs::rename(temp, target, ec);
  if (ec) {
    fs::remove(temp, ec);
    throw UserError("Не удалось заменить файл «" + path + "».");
  }
}

void PrepareGrid(Grid& grid, const FileKind& kind) {
  grid.ClearGrid();
  for (std::size_t i = 0; i < kind.columns.size(); ++i)
    grid.AddColumn(kind.columns[i].title, kind.columns[i].width, static_cast<int>(i));
  grid.InsertRow(std::string(), 0);
}

ReadStats LoadTable(const std::string& path, const FileKind& kind, Grid& grid, Progress& progress) {
  if (!kind.read) throw UserError("Таблицы «" + kind.fileName + "» пока не открываются.");
  LoadBuffer data(ReadWholeFile(path));
  PrepareGrid(grid, kind);
  return kind.read(data, grid, progress);
}

void SaveTable(const Grid& grid, const FileKind& kind, const std::string& target, Progress& progress) {
  if (!kind.write) throw UserError("Таблицу «" + kind.fileName + "» нельзя сохранить.");
  WriteFileAtomically(target, kind.write(grid, progress));
}

std::string DescribeCellError(const FileKind& kind, const CellError& error) {
  std::string where = "Строка " + std::to_string(error.row + 1);
  if (error.column >= 0) {
    const bool titled = error.column < static_cast<int>(kind.columns.size()) &&
                        !kind.columns[static_cast<std::size_t>(error.column)].title.empty();
    where += titled ? ", столбец «" + kind.columns[static_cast<std::size_t>(error.column)].title + "»"
                    : ", столбец " + std::to_string(error.column + 1) + " (без заголовка)";
    where += ": " + QuoteForMessage(error.text);
  }
  return where + " — " + error.problem + ". Файл не записан.";
}

std::string DescribeReplacedCharacters(std::size_t count) {
  return "Символов, которых нет в кодировке cp1251, заменено на «?»: " + std::to_string(count) + ".";
}

}  // namespace orvanel
