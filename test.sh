#!/usr/bin/env bash
# Installs what is missing, then runs every check; exits non-zero on the first
# failure. Stages:
#   1. layering: no Qt below platform/, no include of an upper layer
#   2. format: clang-format on the changed files (scripts/check-format.sh)
#   3. the map of the files in docs/developer.md (scripts/check-map.sh)
#   4. the normal build into build/ with warnings as errors, every test suite
#   5. clang-tidy on the changed sources (scripts/check-tidy.sh)
#   6. the .deb built from build/ and checked (scripts/check-package.sh)
#   7. clang with AddressSanitizer and UndefinedBehaviorSanitizer into
#      build-asan/: every test suite again, and each fuzz target of
#      tests/fuzz/ for a few seconds over its corpus
#   8. clang with ThreadSanitizer into build-tsan/: the core test suites
#      (every thread of our own runs in them; the Qt GUI tests are left out,
#      Qt's libraries not being built with the sanitizer), about a minute
#   9. the Windows build: the tool, the editor and their tests cross-built
#      with mingw-w64 and run under Wine (scripts/test-windows.sh); skipped
#      when a Debian source package cannot be fetched, or left out when
#      ORVANEL_SKIP_WINDOWS=1, and then the last line says so and why
# ./test.sh quick runs stages 3 to 5: what a branch must pass to land.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh test

stage() { printf '\n=== %s (%s)\n' "$1" "$(date -u +%H:%M:%S)"; }
# need TOOL...: stops the stage with one line when a tool is missing.
need() {
  local tool
  for tool; do
    command -v "$tool" >/dev/null 2>&1 ||
      { echo "test.sh: $tool not found (scripts/install-deps.sh test installs it)" >&2; exit 1; }
  done
}
jobs=${ORVANEL_JOBS:-$(nproc)}

if [ "${1:-}" != quick ]; then
  stage "layering"
  scripts/check-layers.sh
  stage "format"
  scripts/check-format.sh
fi

stage "the map of the files (docs/developer.md)"
scripts/check-map.sh

stage "build with warnings as errors, tests"
need cmake ninja g++ msgfmt ctest
scripts/build.sh -DORVANEL_WERROR=ON -DORVANEL_BUILD_TESTS=ON
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$jobs")

stage "clang-tidy on the changed sources"
scripts/check-tidy.sh
[ "${1:-}" = quick ] && exit 0

stage "the .deb package and its files"
scripts/check-package.sh build

stage "AddressSanitizer + UndefinedBehaviorSanitizer build, tests and fuzz targets"
need clang++ llvm-symbolizer
CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 \
  -DORVANEL_SANITIZE=ON -DORVANEL_BUILD_FUZZ=ON -DORVANEL_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan --parallel "$jobs"
# The stack of each allocation is unwound from the debug information, not
# the frame pointers: through Debian's libc 2.36-9+deb12u15 (not u14) the
# quick way loses the frames of libgettextpo above a realloc inside libc,
# and the library's own leftovers then escape their suppression in
# .ci/lsan.supp. The suites take about a minute more so.
(cd build-asan &&
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:fast_unwind_on_malloc=0 \
  LSAN_OPTIONS=suppressions=$PWD/../.ci/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$jobs")
stage "ThreadSanitizer build and the core test suites"
CXX=clang++ cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 \
  -DORVANEL_THREAD_SANITIZE=ON -DORVANEL_BUILD_GUI=OFF -DORVANEL_BUILD_BENCH=OFF >/dev/null
cmake --build build-tsan --parallel "$jobs"
(cd build-tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ctest --output-on-failure --parallel "$jobs")
# The last line says whether the Windows stage ran, and why not.
windows_missed=
if [ "${ORVANEL_SKIP_WINDOWS:-0}" = 1 ]; then
  windows_missed="left out as ORVANEL_SKIP_WINDOWS=1 asks"
else
  stage "Windows build under Wine: the tool, the editor and their tests"
  windows_note=$(mktemp)
  trap 'rm -f "$windows_note"' EXIT
  scripts/test-windows.sh --skipped-note "$windows_note"
  [ ! -s "$windows_note" ] || windows_missed="skipped: $(cat "$windows_note")"
fi
if [ -n "$windows_missed" ]; then
  stage "all checks passed but the Windows stage, $windows_missed"
else
  stage "all checks passed"
fi
