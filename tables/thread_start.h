#pragma once
// The one place where the program starts a thread. A thread is a help,
// never a condition: when the system refuses one (a limit on processes, no
// memory for its stack), StartThread says so and the caller does the work
// on fewer threads or on its own, with the same result.

#include <functional>
#include <thread>

namespace orvanel {

// The cores this process may run on: the count of its CPU affinity mask
// (the process's mask on Windows), at least 1. A container or `taskset`
// limited to one core gives 1, whatever the machine has.
unsigned UsableCores();

// A thread started by StartThread, or none. Joined when destroyed.
class Thread {
 public:
  Thread() = default;
  Thread(Thread&&) noexcept = default;
  Thread& operator=(Thread&& other) noexcept;
  ~Thread() { Join(); }
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  bool Started() const { return thread_.joinable(); }
  // Waits for the thread's work to end; nothing when none was started.
  void Join() noexcept;

 private:
  friend Thread StartThread(std::function<void()> work);
  std::thread thread_;
};

// Runs work on a new thread. When the system gives none, the Thread is not
// Started() and work has not run: the caller runs it itself or does without.
Thread StartThread(std::function<void()> work);

// For tests: while one lives, the first `allowed` thread starts succeed and
// every later one fails as under a process limit.
class RefuseThreadsForTesting {
 public:
  explicit RefuseThreadsForTesting(int allowed = 0);
  ~RefuseThreadsForTesting();
  RefuseThreadsForTesting(const RefuseThreadsForTesting&) = delete;
  RefuseThreadsForTesting& operator=(const RefuseThreadsForTesting&) = delete;
};

}  // namespace orvanel
