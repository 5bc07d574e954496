#!/usr/bin/env bash
# Fails when the map of the files in docs/developer.md and the tree disagree:
# a file of the repository (tracked, or new and not ignored) that no line of
# the map takes, or a line of the map that takes no file. The map is the
# part between "<!-- map: begin -->" and "<!-- map: end -->"; the first
# column of each of its table rows holds the line's patterns, in backticks,
# as shell patterns ("tables/npc_names.*", "cli/*_command.cpp"). The
# fuzzers' corpora and docs/ itself are not mapped.
# Usage: scripts/check-map.sh [MAP]   (default docs/developer.md)
set -euo pipefail
cd "$(dirname "$0")/.."
map=${1:-docs/developer.md}
[ -f "$map" ] || { echo "map: $map not found" >&2; exit 1; }

mapfile -t patterns < <(awk '/<!-- map: begin -->/ { on = 1; next } /<!-- map: end -->/ { on = 0 }
  on && /^\|/ { split($0, cells, "|"); print cells[2] }' "$map" | grep -o '`[^`]*`' | tr -d '`')
[ ${#patterns[@]} -gt 0 ] || { echo "map: no patterns between the map's markers in $map" >&2; exit 1; }

mapfile -t files < <(git ls-files --cached --others --exclude-standard | grep -v -e '^tests/fuzz/corpus/' -e '^docs/' |
  while IFS= read -r file; do [ -e "$file" ] && printf '%s\n' "$file"; done)

status=0
declare -A used=()
for file in "${files[@]}"; do
  found=0
  for pattern in "${patterns[@]}"; do
    # shellcheck disable=SC2053  # the pattern is matched as a pattern
    if [[ $file == $pattern ]]; then
      found=1
      used[$pattern]=1
    fi
  done
  if [ $found -eq 0 ]; then
    echo "map: $file is on no line of the map in $map: add it to a line (or a line for it)"
    status=1
  fi
done
for pattern in "${patterns[@]}"; do
  if [ -z "${used[$pattern]:-}" ]; then
    echo "map: \`$pattern\` in $map takes no file of the tree: remove or mend it"
    status=1
  fi
done
[ $status -eq 0 ] && echo "map: ok (${#files[@]} files, ${#patterns[@]} patterns)"
exit $status
