#pragma once
// Runs work in a child process whose memory is limited, so that a reader
// that would take gigabytes of a small file fails there rather than in the
// test process, and says how it ended.

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstring>
#include <functional>
#include <new>
#include <string>

#include "shell/user_error.h"

namespace orvanel::test {

#ifdef _WIN32
// Windows has no fork: the work runs in this process, with no limit but the
// machine's.
inline std::string OutcomeInChild(const std::function<void()>& work) {
  try {
    work();
  } catch (const UserError& e) {
    return e.what();
  } catch (const std::bad_alloc&) {
    return "out of memory";
  }
  return "done";
}
#else
// The address space the child may take; sanitizers reserve far more for
// themselves, so under them the child runs without the limit.
constexpr rlim_t kChildMemory = rlim_t{1} << 30;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// How work ended in the child: "done", the message of the UserError it
// threw, "out of memory" for std::bad_alloc, or "signal N".
inline std::string OutcomeInChild(const std::function<void()>& work) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    if (!kSanitized) {
      const rlimit limit{kChildMemory, kChildMemory};
      ::setrlimit(RLIMIT_AS, &limit);
    }
    std::string outcome = "done";
    try {
      work();
    } catch (const UserError& e) {
      outcome = e.what();
    } catch (const std::bad_alloc&) {
      outcome = "out of memory";
    }
    const ssize_t written = ::write(pipeEnds[1], outcome.data(), outcome.size());
    ::_exit(written == static_cast<ssize_t>(outcome.size()) ? 0 : 1);
  }
  ::close(pipeEnds[1]);
  std::string said;
  char buffer[4096];
  for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    said.append(buffer, static_cast<std::size_t>(got));
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return said;
}
#endif

}  // namespace orvanel::test
