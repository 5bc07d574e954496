// Every program the suites start speaks Russian, whatever the locale of the
// machine that runs them: the locale of messages is pinned to C before any
// test runs.
#include <cstdlib>

namespace {

bool PinTheLocaleOfMessages() {
#ifdef _WIN32
  return _putenv_s("LC_ALL", "C.UTF-8") == 0 && _putenv_s("LANGUAGE", "") == 0;
#else
  return ::setenv("LC_ALL", "C.UTF-8", 1) == 0 && ::unsetenv("LANGUAGE") == 0;
#endif
}

[[maybe_unused]] const bool pinned = PinTheLocaleOfMessages();

}  // namespace
