#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy at the root: bugprone, performance, and the
# cognitive complexity of functions) over the C++ sources that this branch
# changes, found as scripts/check-format.sh finds them, with the compile
# commands of build/ (scripts/build.sh makes them). Sources only: what a
# header declares is checked where a changed source uses it.
# Usage: scripts/check-tidy.sh [BASE]   (any git revision as the base)
set -euo pipefail
cd "$(dirname "$0")/.."

tidy=${CLANG_TIDY:-clang-tidy}
if ! command -v "$tidy" >/dev/null 2>&1; then
  echo "tidy: $tidy not found (scripts/install-deps.sh test installs it)" >&2
  exit 1
fi
if [ ! -f build/compile_commands.json ]; then
  echo "tidy: build/compile_commands.json is missing; run scripts/build.sh first" >&2
  exit 1
fi

. scripts/changed-base.sh
base=${1:-$(changed_base)}

# Sources only: every .cpp is in the compile commands. Fuzz targets are built
# by clang alone and are left out, as are the tests' sources of other trees.
mapfile -t files < <({ git diff --name-only --diff-filter=d "$base" -- '*.cpp'
                       git ls-files --others --exclude-standard -- '*.cpp'; } |
                     grep -v '^tests/fuzz/' | sort -u)
# One clang-tidy per source, as many at once as the build runs jobs: a
# branch that touches many files is checked in minutes, not tens of them.
# Each finding goes to a file of its own and is printed in the files' order.
TIDY_REPORT=$(mktemp -d)
trap 'rm -rf "$TIDY_REPORT"' EXIT
export TIDY=$tidy TIDY_REPORT
check_one() {
  local file=$1 output report
  report="$TIDY_REPORT/${file//\//_}"
  [ -f "$file" ] || return 0
  if ! grep -q "\"file\": \"$PWD/$file\"" build/compile_commands.json; then
    echo "tidy: $file is in no compile command of build/ (reconfigure: scripts/build.sh)" >"$report"
  elif ! output=$("$TIDY" -p build --quiet "$file" 2>/dev/null); then
    { echo "$output" | grep -E 'error:|warning:' -A3 || echo "$output"; } >"$report"
  fi
}
export -f check_one
if [ ${#files[@]} -gt 0 ]; then
  printf '%s\0' "${files[@]}" |
    xargs -0 -n1 -P "${ORVANEL_JOBS:-$(nproc)}" bash -c 'check_one "$1"' _
fi
status=0
for file in "${files[@]}"; do
  if [ -f "$TIDY_REPORT/${file//\//_}" ]; then
    cat "$TIDY_REPORT/${file//\//_}"
    status=1
  fi
done
[ $status -eq 0 ] && echo "tidy: ok (${#files[@]} changed sources since $(git rev-parse --short "$base" 2>/dev/null || echo "$base"))"
exit $status
