#include "session.h"

#include <filesystem>
#include <system_error>

#include "exchange/sheet_messages.h"
#include "failures.h"
#include "kind_names.h"
#include "shell/file_io.h"
#include "shell/table_io.h"
#include "shell/user_error.h"

namespace orvanel {

const char kStandardOutput[] = "стандартный вывод";

namespace {

// The kind --kind names; an unknown name is wrong usage.
const FileKind& KindOfOption(const std::string& name) {
  if (const FileKind* kind = FindFileKind(name)) return *kind;
  throw UsageError("--kind: «" + name + "» — неизвестный вид таблицы; известные: " + KnownFileNames());
}

void ExpectAgrees(const FileKind& kind, const std::string& path) {
  const FileKind* named = path.empty() ? nullptr : KindNamedBy(path);
  if (named && named != &kind)
    throw UsageError("«" + path + "» — имя таблицы «" + named->fileName + "», а --kind задаёт «" +
                     kind.fileName + "»");
}

}  // namespace

const FileKind& Session::KindOf(const Arguments& arguments, const std::string& input,
                                const std::string& output) const {
  if (arguments.Has("--kind")) {
    const FileKind& kind = KindOfOption(arguments.Option("--kind"));
    ExpectAgrees(kind, input);
    ExpectAgrees(kind, output);
    return kind;
  }
  for (const std::string* name : {&input, &output})
    if (const FileKind* kind = name->empty() ? nullptr : KindNamedBy(*name)) return *kind;
  // A missing file is told as such, not as a name of no known kind.
  if (!input.empty()) ExpectInputFile(input);
  const std::string& blamed = input.empty() ? output : input;
  throw FileFailure(
      blamed, "«" + BaseName(blamed) +
                  "» — неизвестный вид таблицы; задайте --kind NAME, одно из: " + KnownFileNames() + ".");
}

void Session::ExpectInputFile(const std::string& file) const {
  std::error_code error;
  const auto status = std::filesystem::status(file, error);
  if (status.type() == std::filesystem::file_type::not_found) throw FileFailure(file, "нет такого файла.");
  if (status.type() == std::filesystem::file_type::directory)
    throw FileFailure(file, "это папка, а не файл.");
}

void Session::Load(const std::string& file, const FileKind& kind, Grid& grid) const {
  const ReadStats stats = AboutFile(file, [&] { return LoadTable(file, kind, grid, progress); });
  const std::string misfit = DescribeMisfit(stats);
  if (!misfit.empty()) err << file << ": " << misfit << "\n";
}

void Session::Save(const Grid& grid, const FileKind& kind, const std::string& outFile,
                   CellSource source) const {
  const std::string target = SaveTargetName(outFile);
  try {
    AboutFile(target, [&] { SaveTable(grid, kind, target, progress); });
  } catch (const CellError& e) {
    // A cell of an imported sheet is the sheet's fault: name the sheet and its row.
    if (source.sheet) throw FileFailure(*source.sheet, DescribeSheetCellError(kind, e, source.firstSheetRow));
    throw FileFailure(target, DescribeCellError(kind, e));
  }
}

void Session::FinishOutput() const {
  out.flush();
  if (out) return;
  throw FileFailure(kStandardOutput, "не удалось записать: " + DescribeFileError(LastError()) + ".");
}

void ExpectWritable(const FileKind& kind, const std::string& outFile) {
  if (!kind.write) throw FileFailure(outFile, "Таблицу «" + kind.fileName + "» нельзя сохранить.");
}

}  // namespace orvanel
