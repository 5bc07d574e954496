#include "mapped_file.h"

#include <atomic>
#include <filesystem>
#include <mutex>

#if defined(__unix__) || defined(__APPLE__)
#define ORVANEL_MAPPED_FILES 1
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#endif

namespace orvanel {

#ifdef ORVANEL_MAPPED_FILES
namespace {

// The mappings a bus error may hit. A file cut short under its mapping
// raises SIGBUS on the first access past its new end; the handler puts a
// page of zeros there and notes the loss, and the access goes on.
struct Watch {
  std::atomic<bool> taken{false};
  std::atomic<std::uintptr_t> start{0};
  std::atomic<std::size_t> size{0};
  std::atomic<bool> lost{false};
};
constexpr int kWatches = 16;
Watch watches[kWatches];
struct sigaction previousAction {};
std::size_t pageSize = 4096;

static_assert(std::atomic<std::uintptr_t>::is_always_lock_free, "the signal handler reads these");

// Hands a bus error that is not ours to what handled it before.
void PassOn(int signal, siginfo_t* info, void* context) {
  if (previousAction.sa_flags & SA_SIGINFO) {
    if (previousAction.sa_sigaction != nullptr) return previousAction.sa_sigaction(signal, info, context);
  } else if (previousAction.sa_handler != SIG_DFL && previousAction.sa_handler != SIG_IGN) {
    return previousAction.sa_handler(signal);
  }
  // The default action: returning runs the access again, which then ends
  // the program as it would have without this handler.
  ::signal(SIGBUS, SIG_DFL);
}

void OnBusError(int signal, siginfo_t* info, void* context) {
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (Watch& watch : watches) {
    const std::uintptr_t start = watch.start.load();
    if (start == 0 || address < start || address - start >= watch.size.load()) continue;
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    void* page = reinterpret_cast<void*>(address & ~(pageSize - 1));
    if (::mmap(page, pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED)
      break;
    watch.lost.store(true);
    return;
  }
  PassOn(signal, info, context);
}

void InstallBusErrorHandler() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    pageSize = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &previousAction);
  });
}

Watch* TakeWatch(const void* start, std::size_t size) {
  for (Watch& watch : watches) {
    bool free = false;
    if (!watch.taken.compare_exchange_strong(free, true)) continue;
    watch.lost.store(false);
    watch.size.store(size);
    watch.start.store(reinterpret_cast<std::uintptr_t>(start));
    return &watch;
  }
  return nullptr;
}

class MappedFile final : public LoadBuffer::Storage {
 public:
  MappedFile(void* start, std::size_t size, Watch& watch) : start_(start), size_(size), watch_(watch) {}
  ~MappedFile() override {
    watch_.start.store(0);
    ::munmap(start_, size_);
    watch_.taken.store(false);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  const std::uint8_t* Data() const override { return static_cast<const std::uint8_t*>(start_); }
  std::uint64_t Size() const override { return size_; }
  bool LostBytes() const override { return watch_.lost.load(); }

  // The pages before `before` leave the process's memory; read again, they
  // come back from the file.
  void Passed(std::uint64_t before) const override {
    const std::size_t end =
        static_cast<std::size_t>(std::min<std::uint64_t>(before, size_)) & ~(pageSize - 1);
    if (end <= given_) return;
    (void)::madvise(static_cast<char*>(start_) + given_, end - given_, MADV_DONTNEED);
    given_ = end;
  }

 private:
  void* start_;
  std::size_t size_;
  Watch& watch_;
  mutable std::size_t given_ = 0;  // the pages before it were given back
};

}  // namespace

std::unique_ptr<const LoadBuffer::Storage> MapFileForReading(const std::string& path,
                                                             std::uint64_t maxBytes) {
  // Never waits on a FIFO put where the file was a moment ago.
  const int fd = ::open(std::filesystem::u8path(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat info {};
  void* start = MAP_FAILED;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
      static_cast<std::uint64_t>(info.st_size) <= maxBytes)
    start = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (start == MAP_FAILED) return nullptr;
  const auto size = static_cast<std::size_t>(info.st_size);
  InstallBusErrorHandler();
  Watch* watch = TakeWatch(start, size);
  if (watch == nullptr) {
    ::munmap(start, size);
    return nullptr;
  }
  (void)::madvise(start, size, MADV_SEQUENTIAL);
  return std::make_unique<MappedFile>(start, size, *watch);
}

#else

std::unique_ptr<const LoadBuffer::Storage> MapFileForReading(const std::string&, std::uint64_t) {
  return nullptr;
}

#endif

}  // namespace orvanel
