#include "thread_start.h"

#include <atomic>
#include <cerrno>
#include <new>
#include <system_error>

#if defined(__linux__)
#include <sched.h>
#elif defined(_WIN32)
#include <windows.h>
#endif

namespace orvanel {
namespace {

// Starts left before the test refusal begins; below zero: no refusal.
std::atomic<int> startsAllowed{-1};

bool RefusedForTesting() {
  int allowed = startsAllowed.load();
  while (allowed >= 0) {
    if (allowed == 0) return true;
    if (startsAllowed.compare_exchange_weak(allowed, allowed - 1)) return false;
  }
  return false;
}

}  // namespace

unsigned UsableCores() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
#elif defined(_WIN32)
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0) {
    unsigned count = 0;
    for (; process != 0; process &= process - 1) ++count;
    return count;
  }
#endif
  // No mask to be had (or more cores than a mask of this size holds).
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? cores : 1;
}

Thread& Thread::operator=(Thread&& other) noexcept {
  Join();
  thread_ = std::move(other.thread_);
  return *this;
}

void Thread::Join() noexcept {
  if (thread_.joinable()) thread_.join();
}

Thread StartThread(std::function<void()> work) {
  Thread started;
  if (RefusedForTesting()) return started;
  try {
    started.thread_ = std::thread(std::move(work));
  } catch (const std::system_error&) {
    // EAGAIN: a limit on processes or threads, or no memory for a stack.
  } catch (const std::bad_alloc&) {
  }
  return started;
}

RefuseThreadsForTesting::RefuseThreadsForTesting(int allowed) { startsAllowed = allowed; }

RefuseThreadsForTesting::~RefuseThreadsForTesting() { startsAllowed = -1; }

}  // namespace orvanel
