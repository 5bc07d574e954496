#!/usr/bin/env bash
# Builds a Release of the tool and the editor into build-release/, makes large
# synthetic item names tables and prints, as a Markdown table, how long the
# tool and the editor take next to their anchors (a plain cp of the table
# file, and LibreOffice headless where it is installed) and how much memory
# they use next to the size of the file. Every ratio comes from one hyperfine
# run that times the command and its anchor side by side (medians); peak
# memory is the maximum resident set size that /usr/bin/time -v reports.
#
# Usage: bench/compare.sh   (after scripts/install-deps.sh bench)
# Environment: RECORDS (records of the main table, 200000), RUNS (hyperfine
# runs of the quick commands, 10), BENCH_DIR (where tables and outputs go,
# build-release/bench-run; its file system is part of what is measured).
set -euo pipefail
cd "$(dirname "$0")/.."

records=${RECORDS:-200000}
runs=${RUNS:-10}
build=build-release
work=${BENCH_DIR:-$build/bench-run}

for need in hyperfine /usr/bin/time cmake ninja; do
  if ! command -v "$need" >/dev/null; then
    echo "compare.sh: $need is missing; run scripts/install-deps.sh bench" >&2
    exit 1
  fi
done
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
fi

echo "Building Release into $build/ ..." >&2
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANEL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --parallel --target orvanel-dat make_tables first_paint >/dev/null
bin=$(cd "$build" && pwd)
tool=$bin/orvanel-dat
paint=$bin/bench/first_paint
make_tables=$bin/bench/make_tables

rm -rf "$work"
mkdir -p "$work"
cd "$work"
table=itemname-e.dat
small=$((records / 4))
large=$((records * 4))
echo "Making item names tables of $small, $records and $large records ..." >&2
for n in "$small" "$records" "$large"; do
  "$make_tables" "rows$n" "$n" "$table" >/dev/null
done
main=rows$records/$table
"$tool" export "$main" rows.csv
"$tool" export "$main" rows.xlsx

soffice_cmd=$(command -v soffice || command -v libreoffice || true)
office() {
  # A profile of its own, made by a first start outside the timings.
  "$soffice_cmd" "-env:UserInstallation=file://$PWD/office-profile" --headless "$@"
}
if [ -n "$soffice_cmd" ]; then
  echo "Preparing the LibreOffice profile ..." >&2
  printf 'a\n' >warmup.csv
  office --convert-to xlsx --outdir office-warmup warmup.csv >/dev/null 2>&1
fi

# hyperfine over the given commands; their medians in seconds go into the
# array t, in the order given. A command that fails stops the script.
medians() {
  local count=$1
  shift
  if ! hyperfine --style none -N --warmup 1 --runs "$count" --export-csv timings.csv "$@" >hyperfine.log 2>&1; then
    cat hyperfine.log >&2
    echo "compare.sh: a timed command failed" >&2
    exit 1
  fi
  # The median is the fifth field from the end: a command may hold commas.
  mapfile -t t < <(tail -n +2 timings.csv | awk -F, '{ print $(NF - 4) }')
}
peak_kb() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}'; }
size_of() { stat -c %s "$1"; }

secs() { awk -v s="$1" 'BEGIN { if (s >= 1) printf "%.2f s", s; else printf "%.0f ms", s * 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { r = a / b; printf (r >= 10 ? "%.0f ×" : (r >= 1 ? "%.1f ×" : "%.2f ×")), r }'; }
mb() { awk -v k="$1" 'BEGIN { printf "%.0f MB", k * 1024 / 1e6 }'; }
met() { awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { print (a / b <= t ? "yes" : "no") }'; }

rows=()
row() { rows+=("| $1 | $2 | $3 | $4 | $5 | ≤ $6 × | $7 |"); }
timed_against_cp() {
  local name=$1 target=$2
  shift 2
  medians "$runs" "cp $main copy.dat" "$@"
  row "$name" "$(secs "${t[1]}")" "\`cp\` of the file" "$(secs "${t[0]}")" \
    "$(ratio "${t[1]}" "${t[0]}")" "$target" "$(met "${t[1]}" "${t[0]}" "$target")"
}

echo "Timing the tool against cp ..." >&2
timed_against_cp "\`resave\` $records items" 5 "$tool resave $main out.dat"
# A save flushes the new file to the disk before it takes the old one's
# place; cp does not. The same copy followed by that flush shows the share
# of the disk.
medians "$runs" "sh -c 'cp $main copy.dat && sync copy.dat'" "$tool resave $main out.dat"
rows+=("| \`resave\` $records items, next to a copy flushed to the disk | $(secs "${t[1]}") | \`cp\` and \`sync\` of the copy | $(secs "${t[0]}") | $(ratio "${t[1]}" "${t[0]}") | – | – |")
timed_against_cp "\`dump\` $records items" 8 "$tool dump $main"
timed_against_cp "\`export\` .csv $records items" 10 "$tool export $main out.csv"

office_runs=3
if [ -n "$soffice_cmd" ]; then
  echo "Timing against LibreOffice (a few runs of several seconds each) ..." >&2
  medians "$office_runs" \
    "$soffice_cmd -env:UserInstallation=file://$PWD/office-profile --headless --infilter=CSV:44,34,76,1 --convert-to xlsx --outdir office rows.csv" \
    "$tool export $main out.xlsx"
  row "\`export\` .xlsx $records items" "$(secs "${t[1]}")" "LibreOffice .csv → .xlsx" "$(secs "${t[0]}")" \
    "$(ratio "${t[1]}" "${t[0]}")" 0.15 "$(met "${t[1]}" "${t[0]}" 0.15)"
  medians "$office_runs" \
    "$soffice_cmd -env:UserInstallation=file://$PWD/office-profile --headless --convert-to csv --outdir office rows.xlsx" \
    "$tool import rows.xlsx imported.dat --kind $table" \
    "$paint $main"
  row "\`import\` .xlsx $records items" "$(secs "${t[1]}")" "LibreOffice .xlsx → .csv" "$(secs "${t[0]}")" \
    "$(ratio "${t[1]}" "${t[0]}")" 0.12 "$(met "${t[1]}" "${t[0]}" 0.12)"
  row "editor: start to painted grid, $records items" "$(secs "${t[2]}")" "LibreOffice opening the rows (.xlsx → .csv)" \
    "$(secs "${t[0]}")" "$(ratio "${t[2]}" "${t[0]}")" 0.04 "$(met "${t[2]}" "${t[0]}" 0.04)"
else
  medians "$office_runs" "$tool export $main out.xlsx" "$tool import rows.xlsx imported.dat --kind $table" \
    "$paint $main"
  skipped="LibreOffice (soffice not installed: skipped)"
  row "\`export\` .xlsx $records items" "$(secs "${t[0]}")" "$skipped" "–" "–" 0.15 "–"
  row "\`import\` .xlsx $records items" "$(secs "${t[1]}")" "$skipped" "–" "–" 0.12 "–"
  row "editor: start to painted grid, $records items" "$(secs "${t[2]}")" "$skipped" "–" "–" 0.04 "–"
fi

echo "Measuring peak memory ..." >&2
file_kb=$(($(size_of "$main") / 1024))
large_kb=$(($(size_of "rows$large/$table") / 1024))
memory_row() {
  local name=$1 file=$2 target=$3
  shift 3
  local kb
  kb=$(peak_kb "$@")
  row "peak memory, $name" "$(mb "$kb")" "the file" "$(mb "$file")" "$(ratio "$kb" "$file")" "$target" \
    "$(met "$kb" "$file" "$target")"
}
memory_row "\`resave\` $records items" "$file_kb" 3 "$tool" resave "$main" out.dat
memory_row "\`export\` .xlsx $records items" "$file_kb" 4 "$tool" export "$main" out.xlsx
memory_row "editor with $large items open" "$large_kb" 3 "$paint" "rows$large/$table"

echo "Timing $small and $large records for the slope ..." >&2
slope() {
  awk -v a="$1" -v b="$2" -v n="$3" -v m="$4" 'BEGIN { printf "%.2f", log(b / a) / log(m / n) }'
}
medians 3 "$tool resave rows$small/$table out.dat" "$tool resave rows$large/$table out.dat" \
  "$tool dump rows$small/$table" "$tool dump rows$large/$table"
s=("${t[@]}")

cat <<EOF
Measured $(date -u '+%Y-%m-%d %H:%M UTC') on $(nproc) × $(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo), \
$(awk '/MemTotal/ {printf "%.0f GB", $2 / 1048576}' /proc/meminfo) RAM, $(uname -sr), \
files on $(df -T . | awk 'NR == 2 {print $2}'); the item names table of $records records is $(mb "$file_kb").

| Operation | Ours | Anchor | Anchor's time or size | Ratio | Target | Met |
|---|---|---|---|---|---|---|
EOF
printf '%s\n' "${rows[@]}"
cat <<EOF

Time against rows, $small to $large records (slope of log time over log rows; 1 is linear):
\`resave\` $(secs "${s[0]}") → $(secs "${s[1]}"), slope $(slope "${s[0]}" "${s[1]}" "$small" "$large"); \
\`dump\` $(secs "${s[2]}") → $(secs "${s[3]}"), slope $(slope "${s[2]}" "${s[3]}" "$small" "$large").
EOF
