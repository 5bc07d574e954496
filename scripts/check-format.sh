#!/usr/bin/env bash
# Checks with clang-format (.clang-format at the root) the C++ files that this
# branch changes. "Changed" means: against the merge base with origin/main
# when that branch is known, else with a local main; on main itself (or when
# neither is known, as in a clone of one branch) against the last commit's
# parent. Uncommitted changes count too. Files that were deleted are skipped.
# Usage: scripts/check-format.sh [BASE]   (any git revision as the base)
set -euo pipefail
cd "$(dirname "$0")/.."

format=${CLANG_FORMAT:-clang-format}
if ! command -v "$format" >/dev/null 2>&1; then
  echo "format: $format not found (scripts/install-deps.sh test installs it)" >&2
  exit 1
fi

. scripts/changed-base.sh
base=${1:-$(changed_base)}

mapfile -t files < <(git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h'
                     git ls-files --others --exclude-standard -- '*.cpp' '*.h')
status=0
for file in "${files[@]}"; do
  [ -f "$file" ] || continue
  if ! "$format" --dry-run -Werror "$file" >/dev/null 2>&1; then
    echo "format: $file differs from clang-format's layout (run: $format -i $file)"
    status=1
  fi
done
[ $status -eq 0 ] && echo "format: ok (${#files[@]} changed files since $(git rev-parse --short "$base" 2>/dev/null || echo "$base"))"
exit $status
