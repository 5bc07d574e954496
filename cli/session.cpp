#include "session.h"

#include <filesystem>
#include <memory>
#include <new>
#include <system_error>

#include "exchange/sheet_messages.h"
#include "failures.h"
#include "kind_names.h"
#include "shell/file_errors.h"
#include "shell/file_names.h"
#include "shell/file_read.h"
#include "shell/table_io.h"
#include "shell/table_messages.h"
#include "shell/user_error.h"
#include "tables/ui_text.h"

namespace orvanel {

// These are set before main picks the language, so translation is left to each use.
const char* const kStandardInput = TrNoop("стандартный ввод");
const char* const kStandardOutput = TrNoop("стандартный вывод");

namespace {

bool IsStandard(const std::string& word) { return word == "-"; }

// Standard input read whole, at most the largest file a table or sheet can
// be. Throws FileFailure naming it.
Bytes ReadStandardInput(std::istream& in) {
  constexpr std::size_t kChunk = 1 << 16;
  Bytes bytes;
  while (in) {
    const std::size_t had = bytes.size();
    if (had > kMaxInputFileBytes)
      throw FileFailure(Tr(kStandardInput),
                        Tr("больше {0} МБ: такой таблицы или листа не бывает.", kMaxInputFileBytes >> 20));
    try {
      bytes.resize(had + kChunk);
    } catch (const std::bad_alloc&) {
      throw FileFailure(Tr(kStandardInput),
                        Tr("не удалось прочитать: {0}.",
                           DescribeFileError(std::make_error_code(std::errc::not_enough_memory))));
    }
    in.read(reinterpret_cast<char*>(bytes.data() + had), static_cast<std::streamsize>(kChunk));
    bytes.resize(had + static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad())
    throw FileFailure(Tr(kStandardInput), Tr("не удалось прочитать: {0}.", DescribeFileError(LastError())));
  if (bytes.size() > kMaxInputFileBytes)
    throw FileFailure(Tr(kStandardInput),
                      Tr("больше {0} МБ: такой таблицы или листа не бывает.", kMaxInputFileBytes >> 20));
  return bytes;
}

// Bytes of standard input shared with a reader, which goes through them once.
class HeldBytes final : public LoadBuffer::Storage {
 public:
  explicit HeldBytes(std::shared_ptr<const Bytes> bytes) : bytes_(std::move(bytes)) {}
  const std::uint8_t* Data() const override { return bytes_->data(); }
  std::uint64_t Size() const override { return bytes_->size(); }
  void Passed(std::uint64_t) const override {}
  bool LostBytes() const override { return false; }

 private:
  std::shared_ptr<const Bytes> bytes_;
};

// The bytes standard input gave, for a reader.
LoadBuffer Held(const InputFile& input) { return LoadBuffer(std::make_unique<HeldBytes>(input.Held())); }

// The table's bytes, encoded in memory.
Bytes EncodeTable(const Grid& grid, const FileKind& kind, Progress& progress) {
  try {
    return kind.WriteBytes(grid, progress);
  } catch (const std::bad_alloc&) {
    throw UserError(Tr("Не хватает памяти, чтобы сохранить таблицу «{0}».", Tr(kStandardOutput)));
  }
}

// The kind --kind names; an unknown name is wrong usage.
const FileKind& KindOfOption(const std::string& name) {
  if (const FileKind* kind = FindFileKind(name)) return *kind;
  throw UsageError(Tr("--kind: «{0}» — неизвестный вид таблицы; известные: {1}", name, KnownFileNames()));
}

// The kind a word names, when it is a file's name that gives one.
const FileKind* KindOfWord(const std::string& word) {
  return word.empty() || IsStandard(word) ? nullptr : KindNamedBy(word);
}

void ExpectAgrees(const FileKind& kind, const std::string& word) {
  // A word that names no kind agrees with whatever --kind says; only the name of another table is
  // refused.
  const FileKind* named = KindOfWord(word);
  if (named && named != &kind)
    throw UsageError(
        Tr("«{0}» — имя таблицы «{1}», а --kind задаёт «{2}»", word, named->fileName, kind.fileName));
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
  // Input comes before output, and once it names a kind, output's name is not compared with it.
  for (const std::string* word : {&input, &output})
    if (const FileKind* kind = KindOfWord(*word)) return kind;
  return nullptr;
}

const FileKind& Session::KindOf(const Arguments& arguments, const std::string& input,
                                const std::string& output) const {
  if (const FileKind* kind = KindIfNamed(arguments, input, output)) return *kind;
  // From here on every path throws. "-" is dealt with first, since it has no file to look for.
  if (IsStandard(input) || (input.empty() && IsStandard(output)))
    throw UsageError(Tr("для «-» вместо таблицы нужен ключ --kind NAME"));
  // A missing file is told as such, not as a name of no known kind.
  if (!input.empty()) ExpectInputFile(input);
  const std::string& blamed = input.empty() ? output : input;
  throw FileFailure(blamed, Tr("«{0}» — неизвестный вид таблицы; задайте --kind NAME, одно из: {1}.",
                               BaseName(blamed), KnownFileNames()));
}

std::shared_ptr<const Bytes> InputFile::Contents() const {
  if (held_) return held_;
  return std::make_shared<const Bytes>(ReadWholeFile(path_));
}

InputFile Session::OpenInput(const std::string& word) {
  if (!IsStandard(word)) {
    ExpectInputFile(word);
    return InputFile(word, word);
  }
  if (inputTaken) throw UsageError(Tr("«-» дан дважды: стандартный ввод читается один раз"));
  inputTaken = true;
  return InputFile(std::make_shared<const Bytes>(ReadStandardInput(in)), Tr(kStandardInput));
}

OutputFile Session::OpenOutput(const std::string& word, const std::string& scratchName, bool table) const {
  if (!IsStandard(word)) {
    const std::string path = table ? SaveTargetName(word) : word;
    return OutputFile(path, path);
  }
  if (table) return OutputFile(Tr(kStandardOutput));
  return OutputFile(Tr(kStandardOutput), AboutFile(Tr(kStandardOutput), [&] {
                      return std::make_unique<ScratchFile>(scratchName);
                    }));
}

void Session::Deliver(const OutputFile& output) const {
  if (!output.Scratch()) return;
  AboutFile(Tr(kStandardOutput), [&] { output.Scratch()->MoveTo(out); });
  FinishOutput();
}

void Session::ExpectInputFile(const std::string& file) const {
  std::error_code error;
  // Only the two types below are refused here; other trouble is left for the later opening to
  // meet.
  const auto status = std::filesystem::status(std::filesystem::u8path(file), error);
  if (status.type() == std::filesystem::file_type::not_found)
    throw FileFailure(file, Tr("нет такого файла."));
  if (status.type() == std::filesystem::file_type::directory)
    throw FileFailure(file, Tr("это папка, а не файл."));
}

namespace {

// One line on err when what was read of input does not fit its kind.
void SayMisfit(std::ostream& err, const InputFile& input, const ReadStats& stats) {
  const std::string misfit = DescribeMisfit(stats);
  if (!misfit.empty()) err << input.Shown() << ": " << misfit << "\n";
  // A reading that does not fit has its own notice, which says more.
  if (stats.textsEndedAtZero > 0 && misfit.empty())
    err << input.Shown() << ": " << DescribeTextsEndedAtZero(stats.textsEndedAtZero) << "\n";
}

}  // namespace

void Session::Load(const InputFile& input, const FileKind& kind, Grid& grid) const {
  SayMisfit(err, input, AboutFile(input.Shown(), [&] {
              if (!input.Held()) return LoadTable(input.Path(), kind, grid, progress);
              return LoadTableData(Held(input), input.Shown(), kind, grid, progress);
            }));
}

void Session::ReadInto(const InputFile& input, const FileKind& kind, CellTable& table) const {
  SayMisfit(err, input, AboutFile(input.Shown(), [&] {
              if (!input.Held()) return ReadTable(input.Path(), kind, table, progress);
              return ReadTableData(Held(input), input.Shown(), kind, table, progress);
            }));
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
    AboutFile(output.Shown(), [&] {
      if (!output.ToStandardOutput()) return SaveTable(grid, kind, output.Path(), progress);
      // Standard output gets the table once it is whole, from memory, so
      // that a refused cell leaves it empty and no file holds a copy.
      if (!kind.write) throw UserError(Tr("Таблицу «{0}» нельзя сохранить.", kind.fileName));
      const Bytes bytes = EncodeTable(grid, kind, progress);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    });
  } catch (const CellError& e) {
    // A cell of an imported sheet is the sheet's fault: name the sheet and its row.
    if (source.sheet) throw FileFailure(*source.sheet, DescribeSheetCellError(kind, e, source.firstSheetRow));
    throw FileFailure(output.Shown(), DescribeCellError(kind, e));
  }
  if (output.ToStandardOutput()) FinishOutput();
}

void Session::FinishOutput() const {
  // A buffered write may fail only at the flush, and stream errors stay set, so this one check
  // covers the earlier writes too.
  out.flush();
  if (out) return;
  throw FileFailure(Tr(kStandardOutput), Tr("не удалось записать: {0}.", DescribeFileError(LastError())));
}

void ExpectWritable(const FileKind& kind, const std::string& outWord) {
  if (!kind.write)
    throw FileFailure(IsStandard(outWord) ? Tr(kStandardOutput) : outWord,
                      Tr("Таблицу «{0}» нельзя сохранить.", kind.fileName));
}

}  // namespace orvanel
