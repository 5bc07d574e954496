// .xls workbooks: the compound document opened with libgsf, its workbook
// stream read by our own BIFF5/BIFF8 reader and written by our BIFF8 writer.
#include "xls_workbook.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-utils.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "biff8_reader.h"
#include "biff8_writer.h"
#include "shell/file_io.h"
#include "shell/user_error.h"

namespace orvanel {
namespace {

// Holds a reference to a GObject and drops it at the end of the scope.
template <typename T>
class Ref {
 public:
  explicit Ref(T* object) : object_(object) {}
  ~Ref() {
    if (object_) g_object_unref(object_);
  }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  T* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_;
};

[[noreturn]] void NotXls() { throw UserError("не книга .xls или повреждён."); }

void InitialiseLibrary() {
  static std::once_flag initialised;
  std::call_once(initialised, [] {
    gsf_init();
    // libgsf prints a failed check of its own on stderr when a damaged file
    // points past its end (some of them in no log domain); the reader
    // already refuses such a file in words of its own, so the printout is
    // only noise on the user's terminal.
    for (const char* domain : {"libgsf", "libgsf:msole", static_cast<const char*>(nullptr)})
      g_log_set_handler(
          domain, static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
          [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
  });
}

// Opens file as a compound document and gives what use makes of it; refuses
// a file that is none.
template <typename Use>
auto WithDocument(const Bytes& file, Use use) {
  InitialiseLibrary();
  if (file.empty()) NotXls();
  // Borrows the bytes; they outlive the input.
  Ref<GsfInput> input(gsf_input_memory_new(file.data(), static_cast<gsf_off_t>(file.size()), FALSE));
  if (!input) NotXls();
  GError* error = nullptr;
  Ref<GsfInfile> document(gsf_infile_msole_new(input.get(), &error));
  if (error) g_error_free(error);
  if (!document) NotXls();
  return use(document.get());
}

std::vector<std::string> NamesOf(GsfInfile* document) {
  std::vector<std::string> names;
  for (int i = 0; i < gsf_infile_num_children(document); ++i) {
    const char* name = gsf_infile_name_by_index(document, i);
    names.emplace_back(name ? name : "");
  }
  return names;
}

// The bytes of the compound document's workbook stream.
Bytes WorkbookStream(const Bytes& file) {
  return WithDocument(file, [](GsfInfile* document) {
    // Writers differ in the letter case of the stream's name.
    const auto index = WorkbookStreamIndex(NamesOf(document));
    if (!index) NotXls();
    Ref<GsfInput> stream(gsf_infile_child_by_index(document, static_cast<int>(*index)));
    if (!stream) NotXls();
    // Read piece by piece: the size the directory gives is not trusted for an
    // allocation.
    const gsf_off_t size = gsf_input_size(stream.get());
    Bytes bytes;
    constexpr gsf_off_t kPiece = 1 << 16;
    for (gsf_off_t done = 0; done < size;) {
      const gsf_off_t piece = std::min(kPiece, size - done);
      const guint8* data = gsf_input_read(stream.get(), static_cast<size_t>(piece), nullptr);
      if (!data) throw UserError("книга .xls повреждена (поток Workbook обрезан).");
      bytes.insert(bytes.end(), data, data + piece);
      done += piece;
    }
    return bytes;
  });
}

}  // namespace

bool IsCompoundDocument(const Bytes& file) {
  static const std::uint8_t kSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  return file.size() >= sizeof kSignature &&
         std::equal(std::begin(kSignature), std::end(kSignature), file.begin());
}

std::vector<std::string> CompoundStreamNames(const Bytes& file) { return WithDocument(file, NamesOf); }

SheetRows ReadXlsBytes(const Bytes& file, const SheetShape& shape) {
  if (IsBareOldSheet(file)) return ReadBiff8Stream(file, shape);  // refused with the reader's advice
  return ReadBiff8Stream(WorkbookStream(file), shape);
}

void WriteXls(const std::string& path, const SheetSource& source) {
  Bytes bytes;
  try {
    bytes = Biff8Workbook(source);
  } catch (const UserError& error) {
    throw UserError("Файл «" + path + "» не записан: " + error.what());
  }
  WriteFileAtomically(path, bytes);
}

}  // namespace orvanel
