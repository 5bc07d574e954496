#include "ordered_jobs.h"

#include <algorithm>

namespace orvanel {

JobLine::JobLine(std::size_t most, unsigned threads)
    : most_(std::max<std::size_t>(most, 1)), threadsWanted_(threads) {}

JobLine::~JobLine() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  threads_.clear();  // joins each, after the job it runs
}

void JobLine::Give(std::unique_ptr<Job> job) {
  Job& given = *job;
  jobs_.push_back(std::move(job));
  if (!refused_ && threads_.size() < threadsWanted_ && threads_.size() < jobs_.size()) {
    Thread thread = StartThread([this] { Work(); });
    if (thread.Started())
      threads_.push_back(std::move(thread));
    else
      refused_ = true;
  }
  if (threads_.empty()) {
    Execute(given);
    return;
  }
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    waiting_.push_back(&given);
  }
  changed_.notify_one();
}

std::unique_ptr<JobLine::Job> JobLine::TakeOldestJob() {
  Job& oldest = *jobs_.front();
  std::unique_lock<std::mutex> lock(mutex_);
  // While the oldest is not done, the calling thread runs what no thread
  // has begun, the oldest first when it is among them (every older job has
  // been taken, so it is then the first waiting).
  while (!oldest.done) {
    if (waiting_.empty()) {
      changed_.wait(lock);
      continue;
    }
    Job& next = *waiting_.front();
    waiting_.pop_front();
    lock.unlock();
    Execute(next);
    lock.lock();
  }
  lock.unlock();
  std::unique_ptr<Job> taken = std::move(jobs_.front());
  jobs_.pop_front();
  return taken;
}

void JobLine::Work() {
  for (;;) {
    Job* job = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
      if (stopping_) return;
      job = waiting_.front();
      waiting_.pop_front();
    }
    Execute(*job);
  }
}

void JobLine::Execute(Job& job) {
  try {
    job.Run();
  } catch (...) {
    job.error = std::current_exception();
  }
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    job.done = true;
  }
  changed_.notify_all();
}

unsigned HelperThreads(unsigned most) { return std::min(UsableCores() - 1, most); }

}  // namespace orvanel
