#!/usr/bin/env bash
# Fails when an include runs against the layering: no Qt header below
# platform/ (tables/, shell/, exchange/, cli/), and no include of a layer
# above: tables/ sees nothing of shell/, exchange/, platform/, cli/; shell/
# nothing of exchange/, platform/, cli/; exchange/ nothing of platform/, cli/.
# Relative forms ("../shell/x.h") count as well. Lists every offending line.
set -euo pipefail
cd "$(dirname "$0")/.."

status=0
# check FOLDER PATTERN WHY: every include line under FOLDER matching PATTERN.
check() {
  local folder=$1 pattern=$2 why=$3 hits
  hits=$(grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]$pattern" \
    "$folder" || true)
  if [ -n "$hits" ]; then
    echo "layering: $why:"
    echo "$hits" | sed 's/^/  /'
    status=1
  fi
}

qt='(Q[A-Za-z0-9_]*(/|>|\.h)|q[a-z0-9_]*\.h)'
for folder in tables shell exchange cli; do
  check "$folder" "$qt" "$folder/ includes Qt, which only platform/ may"
done
up='(\.\./)*'
check tables "$up(shell|exchange|platform|cli|app)/" "tables/ includes a layer above it"
check shell "$up(exchange|platform|cli|app)/" "shell/ includes a layer above it"
check exchange "$up(platform|cli|app)/" "exchange/ includes a layer above it"

[ $status -eq 0 ] && echo "layering: ok"
exit $status
