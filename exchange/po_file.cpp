#include "po_file.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <ostream>
#include <system_error>

#include "po_library.h"
#include "po_text.h"
#include "shell/file_errors.h"
#include "shell/file_read.h"
#include "shell/file_save.h"
#include "shell/file_save_folder.h"
#include "shell/user_error.h"
#include "tables/ui_text.h"

namespace orvanel {
namespace {

// What is gathered before it goes to the stream.
constexpr std::size_t kBlock = 1u << 20;

std::string Lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The charset the header declares; the placeholder of a fresh template and
// a file without header count as UTF-8.
void ExpectUtf8(const std::string& header) {
  const std::string type = Lowered(PoHeaderField(header, "Content-Type"));
  const std::size_t at = type.find("charset=");
  if (at == std::string::npos) return;
  std::string charset = type.substr(at + 8);
  charset.erase(std::find_if(charset.begin(), charset.end(), [](char c) { return c == ';' || c == ' '; }),
                charset.end());
  if (charset == "utf-8" || charset == "utf8" || charset == "charset" || charset == "ascii" ||
      charset == "us-ascii")
    return;
  throw UserError(
      Tr("PO-файл в кодировке {0}; нужен UTF-8 (в редакторе переводов: сохранить в UTF-8, или msgconv "
         "--to-code=UTF-8).",
         charset));
}

// The text of what the library writes for one entry: the library writes a
// file with a header (for its charset) and the entry, and the entry's part
// is what follows the first blank line.
std::string LibraryEntryText(const std::filesystem::path& file, const PoEntry& entry) {
  PoCatalog catalog;
  catalog.header = "Content-Type: text/plain; charset=UTF-8\n";
  catalog.entries.push_back(entry);
  WritePoFileByLibrary(catalog, file.u8string());
  const Bytes bytes = ReadWholeFile(file.u8string());
  const std::string text(bytes.begin(), bytes.end());
  const std::size_t blank = text.find("\n\n");
  if (blank == std::string::npos) throw UserError(Tr("не удалось записать PO-файл: {0}.", "?"));
  return text.substr(blank + 2);
}

std::string LibraryHeaderText(const std::filesystem::path& file, const std::string& header, bool fuzzy) {
  PoCatalog catalog;
  catalog.header = header;
  catalog.headerFuzzy = fuzzy;
  WritePoFileByLibrary(catalog, file.u8string());
  const Bytes bytes = ReadWholeFile(file.u8string());
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

// A private folder for the library's one-entry files, made when first needed.
class PoWriter::Library {
 public:
  Library()
      : folder_(std::filesystem::temp_directory_path() / "orvanel-po-XXXXXX", MakePrivateFolder),
        file_(folder_.path() / "entry.po") {}
  std::string Entry(const PoEntry& entry) const { return LibraryEntryText(file_, entry); }
  std::string Header(const std::string& header, bool fuzzy) const {
    return LibraryHeaderText(file_, header, fuzzy);
  }

 private:
  SaveFolder folder_;
  std::filesystem::path file_;
};

PoWriter::PoWriter(std::ostream& out) : out_(out) { buffer_.reserve(kBlock + 4096); }

PoWriter::~PoWriter() = default;

void PoWriter::Put(const std::string& text) {
  buffer_ += text;
  if (buffer_.size() >= kBlock) Flush();
}

void PoWriter::WriteHeader(const std::string& header, bool fuzzy) {
  if (!AppendPoHeader(buffer_, header, fuzzy)) {
    if (!library_) library_ = std::make_unique<Library>();
    Put(library_->Header(header, fuzzy));
  }
  first_ = false;
}

void PoWriter::Write(const PoEntry& entry) {
  if (!first_) buffer_ += '\n';
  first_ = false;
  if (!AppendPoEntry(buffer_, entry)) {
    if (!library_) library_ = std::make_unique<Library>();
    Put(library_->Entry(entry));
  }
  if (buffer_.size() >= kBlock) Flush();
}

void PoWriter::WriteLaidOut(std::string_view text) {
  buffer_.append(text);
  first_ = false;
  if (buffer_.size() >= kBlock) Flush();
}

void PoWriter::WriteByLibrary(const PoEntry& entry) {
  if (!library_) library_ = std::make_unique<Library>();
  Put(library_->Entry(entry));
  first_ = false;
}

void PoWriter::Flush() {
  out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  buffer_.clear();
}

void WritePoFile(const std::string& path, const std::function<void(PoWriter& writer)>& fill) {
  try {
    WriteFileStreamed(path, [&fill](std::ostream& out) {
      PoWriter writer(out);
      fill(writer);
      writer.Flush();
      out.flush();
      if (!out) throw std::system_error(LastError());
    });
  } catch (const std::system_error& error) {
    throw UserError(Tr("не удалось записать PO-файл: {0}.", DescribeFileError(error.code())));
  }
}

void WritePoFile(const PoCatalog& catalog, const std::string& path) {
  WritePoFile(path, [&catalog](PoWriter& writer) {
    writer.WriteHeader(catalog.header, catalog.headerFuzzy);
    for (const PoEntry& entry : catalog.entries) writer.Write(entry);
  });
}

void WritePoFileAt(const PoCatalog& catalog, const std::string& path) {
  std::ofstream file;
  if (path != "-") {
    errno = 0;
    file.open(std::filesystem::u8path(path), std::ios::binary | std::ios::trunc);
    if (!file) throw UserError(Tr("не удалось записать PO-файл: {0}.", DescribeFileError(LastError())));
  }
  std::ostream& out = path == "-" ? std::cout : file;
  PoWriter writer(out);
  writer.WriteHeader(catalog.header, catalog.headerFuzzy);
  for (const PoEntry& entry : catalog.entries) writer.Write(entry);
  writer.Flush();
  out.flush();
  if (!out) throw UserError(Tr("не удалось записать PO-файл: {0}.", DescribeFileError(LastError())));
}

void ReadPoFile(const std::string& path, const PoHandlers& handlers) {
  const LoadBuffer data = LoadFile(path);
  const std::string_view text(reinterpret_cast<const char*>(data.Data()), data.Size());
  PoHandlers checked = handlers;
  checked.header = [&handlers](const std::string& header, bool fuzzy) {
    ExpectUtf8(header);
    if (handlers.header) handlers.header(header, fuzzy);
  };
  checked.passed = [&data, &handlers](std::size_t before) {
    data.Passed(before);
    if (handlers.passed) handlers.passed(before);
  };
  ReadPoText(text, checked);
  RefuseLostBytes(data, path);
}

PoCatalog ReadPoFile(const std::string& path) {
  PoCatalog catalog;
  PoHandlers handlers;
  handlers.header = [&catalog](const std::string& header, bool fuzzy) {
    catalog.header = header;
    catalog.headerFuzzy = fuzzy;
  };
  handlers.entry = [&catalog](PoEntry&& entry) { catalog.entries.push_back(std::move(entry)); };
  ReadPoFile(path, handlers);
  return catalog;
}

}  // namespace orvanel
