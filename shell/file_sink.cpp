#include "file_sink.h"

#include <cerrno>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>

#include "file_errors.h"
#include "tables/thread_start.h"

#if defined(__unix__) || defined(__APPLE__)
#define ORVANEL_POSIX_FILES 1
#include <fcntl.h>
#include <unistd.h>
#endif

namespace orvanel {

#ifdef ORVANEL_POSIX_FILES

namespace {

std::system_error ErrorOf(int number) {
  return std::system_error(std::error_code(number, std::generic_category()));
}

// The errno of a failed write of all of [data, data + size) at pos, or 0.
int WriteAllAt(int fd, const std::uint8_t* data, std::size_t size, std::uint64_t pos) {
  while (size > 0) {
    const ssize_t written = ::pwrite(fd, data, size, static_cast<off_t>(pos));
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return EIO;
    data += written;
    size -= static_cast<std::size_t>(written);
    pos += static_cast<std::uint64_t>(written);
  }
  return 0;
}

}  // namespace

// One block waits for the thread while the next is encoded; the thread
// writes each at the end of what it wrote before. When no thread can be
// started, Append writes each block itself, the same bytes in the same place.
class FileSink::Writer {
 public:
  explicit Writer(int fd) : fd_(fd) {
    thread_ = StartThread([this] { Run(); });
  }
  ~Writer() {
    Stop();
    if (fd_ >= 0) ::close(fd_);
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  void Append(const std::uint8_t* data, std::size_t size) {
    if (!thread_.Started()) {
      if (const int error = WriteBlock(data, size)) throw ErrorOf(error);
      return;
    }
    filling_.assign(data, data + size);
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return !hasWaiting_ || error_ != 0; });
    if (error_ != 0) throw ErrorOf(error_);
    waiting_.swap(filling_);
    hasWaiting_ = true;
    changed_.notify_all();
  }

  void Overwrite(std::uint64_t pos, const std::uint8_t* data, std::size_t size) {
    Drain();
    if (const int error = WriteAllAt(fd_, data, size, pos)) throw ErrorOf(error);
  }

  void Close() {
    Drain();
    Stop();
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) throw ErrorOf(errno);
  }

 private:
  // Waits until every block handed over is written; throws the first error.
  void Drain() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return (!hasWaiting_ && !writing_) || error_ != 0; });
    if (error_ != 0) throw ErrorOf(error_);
  }

  void Stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    thread_.Join();
  }

  void Run() {
    Bytes block;
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return hasWaiting_ || stopping_; });
        if (!hasWaiting_) return;
        block.swap(waiting_);
        hasWaiting_ = false;
        writing_ = true;
        changed_.notify_all();
      }
      const int error = WriteBlock(block.data(), block.size());
      std::lock_guard<std::mutex> lock(mutex_);
      writing_ = false;
      if (error != 0 && error_ == 0) error_ = error;
      changed_.notify_all();
      if (error_ != 0) return;
    }
  }

  // Writes a block after those before it; the errno of a failure, or 0.
  // On the writing thread, or on the calling one when there is none.
  int WriteBlock(const std::uint8_t* data, std::size_t size) {
    const int error = WriteAllAt(fd_, data, size, end_);
    end_ += size;
    StartFlush();
    return error;
  }

  // Asks the system to begin writing [flushed_, end_) to the disk now, every
  // few megabytes, rather than all of it at the flush that ends the save.
  void StartFlush() {
#if defined(__linux__)
    constexpr std::uint64_t kFlushStep = std::uint64_t{4} << 20;
    if (end_ - flushed_ < kFlushStep) return;
    (void)::sync_file_range(fd_, static_cast<off_t>(flushed_), static_cast<off_t>(end_ - flushed_),
                            SYNC_FILE_RANGE_WRITE);
    flushed_ = end_;
#endif
  }

  int fd_;
  // Of whichever thread writes the blocks.
  std::uint64_t end_ = 0;      // bytes written
  std::uint64_t flushed_ = 0;  // bytes whose writing to the disk was started
  Bytes filling_;              // the calling thread's
  std::mutex mutex_;
  std::condition_variable changed_;
  Bytes waiting_;
  bool hasWaiting_ = false;
  bool writing_ = false;
  bool stopping_ = false;
  int error_ = 0;
  Thread thread_;  // started once the rest is made
};

FileSink::FileSink(const std::string& path) {
  errno = 0;
  const int fd = ::open(std::filesystem::u8path(path).c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) throw std::system_error(LastError());
  try {
    writer_ = std::make_unique<Writer>(fd);
  } catch (...) {
    ::close(fd);
    throw;
  }
}

#else

// Where there is no POSIX file: a plain stream, written in turn.
class FileSink::Writer {
 public:
  explicit Writer(const std::string& path)
      : out_(std::filesystem::u8path(path), std::ios::binary | std::ios::trunc) {
    Check();
  }
  void Append(const std::uint8_t* data, std::size_t size) {
    out_.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Check();
  }
  void Overwrite(std::uint64_t pos, const std::uint8_t* data, std::size_t size) {
    const std::ofstream::pos_type end = out_.tellp();
    out_.seekp(static_cast<std::ofstream::off_type>(pos));
    out_.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out_.seekp(end);
    Check();
  }
  void Close() {
    out_.close();
    Check();
  }

 private:
  void Check() const {
    if (!out_) throw std::system_error(LastError());
  }
  std::ofstream out_;
};

FileSink::FileSink(const std::string& path) : writer_(std::make_unique<Writer>(path)) {}

#endif

FileSink::~FileSink() = default;

void FileSink::Append(const std::uint8_t* data, std::size_t size) { writer_->Append(data, size); }

void FileSink::Overwrite(std::uint64_t pos, const std::uint8_t* data, std::size_t size) {
  writer_->Overwrite(pos, data, size);
}

void FileSink::Close() { writer_->Close(); }

}  // namespace orvanel
