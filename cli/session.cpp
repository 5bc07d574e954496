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

const char kStandardInput[] = "стандартный ввод";
const char kStandardOutput[] = "стандартный вывод";

namespace {

bool IsStandard(const std::string& word) { return word == "-"; }

// The kind --kind names; an unknown name is wrong usage.
const FileKind& KindOfOption(const std::string& name) {
  if (const FileKind* kind = FindFileKind(name)) return *kind;
  throw UsageError("--kind: «" + name + "» — неизвестный вид таблицы; известные: " + KnownFileNames());
}

// The kind a word names, when it is a file's name that gives one.
const FileKind* KindOfWord(const std::string& word) {
  return word.empty() || IsStandard(word) ? nullptr : KindNamedBy(word);
}

void ExpectAgrees(const FileKind& kind, const std::string& word) {
  const FileKind* named = KindOfWord(word);
  if (named && named != &kind)
    throw UsageError("«" + word + "» — имя таблицы «" + named->fileName + "», а --kind задаёт «" +
                     kind.fileName + "»");
}

}  // namespace

const FileKind* Session::KindIfNamed(const Arguments& arguments, const std::string& input,
                                     const std::string& output) const {
  if (arguments.Has("--kind")) {
    const FileKind& kind = KindOfOption(arguments.Option("--kind"));
    ExpectAgrees(kind, input);
    ExpectAgrees(kind, output);
    return &kind;
  }
  for (const std::string* word : {&input, &output})
    if (const FileKind* kind = KindOfWord(*word)) return kind;
  return nullptr;
}

const FileKind& Session::KindOf(const Arguments& arguments, const std::string& input,
                                const std::string& output) const {
  if (const FileKind* kind = KindIfNamed(arguments, input, output)) return *kind;
  if (IsStandard(input) || (input.empty() && IsStandard(output)))
    throw UsageError("для «-» вместо таблицы нужен ключ --kind NAME");
  // A missing file is told as such, not as a name of no known kind.
  if (!input.empty()) ExpectInputFile(input);
  const std::string& blamed = input.empty() ? output : input;
  throw FileFailure(
      blamed, "«" + BaseName(blamed) +
                  "» — неизвестный вид таблицы; задайте --kind NAME, одно из: " + KnownFileNames() + ".");
}

InputFile Session::OpenInput(const std::string& word, const std::string& scratchName) {
  if (!IsStandard(word)) {
    ExpectInputFile(word);
    return InputFile(word, word);
  }
  if (inputTaken) throw UsageError("«-» дан дважды: стандартный ввод читается один раз");
  inputTaken = true;
  auto scratch = std::make_unique<ScratchFile>(scratchName);
  const std::string path = scratch->Path();
  const bool whole =
      AboutFile(kStandardInput, [&] { return CopyStreamToFile(in, path, kMaxInputFileBytes); });
  if (!whole)
    throw FileFailure(kStandardInput, "больше " + std::to_string(kMaxInputFileBytes >> 20) +
                                          " МБ: такой таблицы или листа не бывает.");
  return InputFile(path, kStandardInput, std::move(scratch));
}

OutputFile Session::OpenOutput(const std::string& word, const std::string& scratchName, bool table) const {
  if (!IsStandard(word)) {
    const std::string path = table ? SaveTargetName(word) : word;
    return OutputFile(path, path);
  }
  auto scratch = std::make_unique<ScratchFile>(scratchName);
  const std::string path = scratch->Path();
  return OutputFile(path, kStandardOutput, std::move(scratch));
}

void Session::Deliver(const OutputFile& output) const {
  if (!output.ToStandardOutput()) return;
  AboutFile(kStandardOutput, [&] { CopyFileToStream(output.Path(), out); });
  FinishOutput();
}

void Session::ExpectInputFile(const std::string& file) const {
  std::error_code error;
  const auto status = std::filesystem::status(std::filesystem::u8path(file), error);
  if (status.type() == std::filesystem::file_type::not_found) throw FileFailure(file, "нет такого файла.");
  if (status.type() == std::filesystem::file_type::directory)
    throw FileFailure(file, "это папка, а не файл.");
}

void Session::Load(const InputFile& input, const FileKind& kind, Grid& grid) const {
  const ReadStats stats =
      AboutFile(input.Shown(), [&] { return LoadTable(input.Path(), kind, grid, progress); });
  const std::string misfit = DescribeMisfit(stats);
  if (!misfit.empty()) err << input.Shown() << ": " << misfit << "\n";
}

void Session::Load(const std::string& file, const FileKind& kind, Grid& grid) const {
  Load(InputFile(file, file), kind, grid);
}

void Session::Save(const Grid& grid, const FileKind& kind, const std::string& outWord,
                   CellSource source) const {
  Save(grid, kind, OpenOutput(outWord, kind.fileName, true), source);
}

void Session::Save(const Grid& grid, const FileKind& kind, const OutputFile& output,
                   CellSource source) const {
  try {
    AboutFile(output.Shown(), [&] { SaveTable(grid, kind, output.Path(), progress); });
  } catch (const CellError& e) {
    // A cell of an imported sheet is the sheet's fault: name the sheet and its row.
    if (source.sheet) throw FileFailure(*source.sheet, DescribeSheetCellError(kind, e, source.firstSheetRow));
    throw FileFailure(output.Shown(), DescribeCellError(kind, e));
  }
  Deliver(output);
}

void Session::FinishOutput() const {
  out.flush();
  if (out) return;
  throw FileFailure(kStandardOutput, "не удалось записать: " + DescribeFileError(LastError()) + ".");
}

void ExpectWritable(const FileKind& kind, const std::string& outWord) {
  if (!kind.write)
    throw FileFailure(IsStandard(outWord) ? kStandardOutput : outWord,
                      "Таблицу «" + kind.fileName + "» нельзя сохранить.");
}

}  // namespace orvanel
