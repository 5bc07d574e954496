#pragma once
// Jobs run side by side, their results taken in the order the jobs were
// given: the blocks of a sheet's deflate, the blocks of the edit history.
//
// At most `most` jobs are given and not yet taken. The threads (at most
// `threads`, started through StartThread as jobs come) take the jobs in
// order; the calling thread, while it waits for the oldest job, runs those
// no thread has begun, the oldest first. When no thread can be started every job
// runs on the calling thread as it is given: the same results in the same
// order, only later. Only the calling thread gives and takes; a job's
// exception is thrown when its result is taken.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "thread_start.h"

namespace orvanel {

// The threads, the queue and the ordering, whatever the jobs return.
class JobLine {
 public:
  JobLine(std::size_t most, unsigned threads);
  ~JobLine();  // waits for the jobs that have begun; drops the rest
  JobLine(const JobLine&) = delete;
  JobLine& operator=(const JobLine&) = delete;

  bool Full() const { return jobs_.size() >= most_; }
  bool Empty() const { return jobs_.empty(); }
  // Threads running beside the calling one (for tests and benchmarks).
  std::size_t Threads() const { return threads_.size(); }

 protected:
  struct Job {
    virtual ~Job() = default;
    virtual void Run() = 0;
    std::exception_ptr error;
    bool done = false;  // under the line's mutex
  };
  // Queues job, first starting a thread when fewer run than may; runs it
  // here when none runs. The caller checks Full() first.
  void Give(std::unique_ptr<Job> job);
  // The oldest job, ended; its error is the caller's to throw.
  std::unique_ptr<Job> TakeOldestJob();

 private:
  void Work();
  void Execute(Job& job);

  const std::size_t most_;
  const unsigned threadsWanted_;
  bool refused_ = false;                   // a thread start failed: no more are tried
  std::deque<std::unique_ptr<Job>> jobs_;  // given and not taken, oldest first
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job*> waiting_;  // given and not begun, oldest first; under mutex_
  bool stopping_ = false;     // under mutex_
  std::vector<Thread> threads_;
};

template <typename Result>
class OrderedJobs : public JobLine {
 public:
  using JobLine::JobLine;

  void Give(std::function<Result()> job) { JobLine::Give(std::make_unique<Typed>(std::move(job))); }
  Result TakeOldest() {
    std::unique_ptr<Job> job = TakeOldestJob();
    if (job->error) std::rethrow_exception(job->error);
    return std::move(*static_cast<Typed&>(*job).result);
  }

 private:
  struct Typed final : Job {
    explicit Typed(std::function<Result()> job) : work(std::move(job)) {}
    void Run() override { result.emplace(work()); }
    std::function<Result()> work;
    std::optional<Result> result;
  };
};

template <>
class OrderedJobs<void> : public JobLine {
 public:
  using JobLine::JobLine;

  void Give(std::function<void()> job) { JobLine::Give(std::make_unique<Typed>(std::move(job))); }
  void TakeOldest() {
    const std::unique_ptr<Job> job = TakeOldestJob();
    if (job->error) std::rethrow_exception(job->error);
  }

 private:
  struct Typed final : Job {
    explicit Typed(std::function<void()> job) : work(std::move(job)) {}
    void Run() override { work(); }
    std::function<void()> work;
  };
};

// Threads for a pool beside the calling thread: the usable cores but one,
// at most `most`.
unsigned HelperThreads(unsigned most);

}  // namespace orvanel
