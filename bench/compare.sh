#!/usr/bin/env bash
# Builds a Release of the tool and the editor into build-release/, makes
# synthetic item names tables of RECORDS / 4, RECORDS, RECORDS * 4 and
# RECORDS * 16 records and prints, as a Markdown table, our times and peak
# memory next to their anchors, the goal of each ratio, whether it is met,
# and how the time grows with the rows (the slope of log time over log rows
# from the smallest table to the largest one the operation can take; 1 is
# linear). Anchors: a plain cp of the table file; a durable copy (cp, fsync
# of the copy, rename, fsync of the folder), which is what a save must do;
# GNU diff of the two tables' dumps; LibreOffice headless where it is
# installed; the size of the file for memory. Every ratio comes from one
# hyperfine run that times the command and its anchor side by side
# (medians), so that a busy machine slows both; peak memory is the maximum
# resident set size that /usr/bin/time -v reports. The one-core rows time a
# command under taskset -c 0 against the same work on one thread.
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

for need in hyperfine /usr/bin/time cmake ninja diff; do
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
cmake --build "$build" --parallel "${ORVANEL_JOBS:-$(nproc)}" --target orvanel-dat make_tables first_paint \
  bulk_edits sort_view >/dev/null
bin=$(cd "$build" && pwd)
tool=$bin/orvanel-dat
paint=$bin/bench/first_paint
bulk=$bin/bench/bulk_edits
sorter=$bin/bench/sort_view
make_tables=$bin/bench/make_tables

rm -rf "$work"
mkdir -p "$work"
cd "$work"
table=itemname-e.dat
small=$((records / 4))
large=$((records * 4))
huge=$((records * 16))
sizes=("$small" "$records" "$large" "$huge")
echo "Making item names tables of ${sizes[*]} records, and of each a version to compare ..." >&2
for n in "${sizes[@]}"; do
  "$make_tables" "rows$n" "$n" "$table" >/dev/null
  "$make_tables" "edited$n" "$n" "$table" 100 >/dev/null
  "$tool" dump "rows$n/$table" >"rows$n.txt"
  "$tool" dump "edited$n/$table" >"edited$n.txt"
done
main=rows$records/$table
"$tool" export "$main" rows.csv
for n in "$small" "$records" "$large"; do "$tool" export "rows$n/$table" "rows$n.xlsx"; done
"$tool" export "rows$records/$table" "rows$records.ods"
mkdir -p zero
head -c 100000000 /dev/zero >zero/sysstring-e.dat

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
office_to_xlsx="$soffice_cmd -env:UserInstallation=file://$PWD/office-profile --headless --infilter=CSV:44,34,76,1 --convert-to xlsx --outdir office rows.csv"
office_to_csv="$soffice_cmd -env:UserInstallation=file://$PWD/office-profile --headless --convert-to csv --outdir office rows$records.xlsx"
durable_copy() { echo "sh -c 'cp $1 copy.tmp && sync copy.tmp && mv copy.tmp copy.dat && sync .'"; }

# hyperfine over the given commands; their medians in seconds go into the
# array t, in the order given. A command that fails stops the script, but
# for diff, whose status 1 says that the files differ (differs=-i).
differs=""
medians() {
  local count=$1
  shift
  if ! hyperfine --style none -N $differs --warmup 1 --runs "$count" --export-csv timings.csv "$@" >hyperfine.log 2>&1; then
    cat hyperfine.log >&2
    echo "compare.sh: a timed command failed" >&2
    exit 1
  fi
  # The median is the fifth field from the end: a command may hold commas.
  mapfile -t t < <(tail -n +2 timings.csv | awk -F, '{ print $(NF - 4) }')
}
peak_kb() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}'; }
size_kb() { echo $(($(stat -c %s "$1") / 1024)); }

secs() { awk -v s="$1" 'BEGIN { if (s >= 1) printf "%.2f s", s; else printf "%.0f ms", s * 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { r = a / b; printf (r >= 10 ? "%.0f ×" : (r >= 1 ? "%.2f ×" : "%.3f ×")), r }'; }
mb() { awk -v k="$1" 'BEGIN { printf "%.0f MB", k * 1024 / 1e6 }'; }
met() { awk -v a="$1" -v b="$2" -v g="$3" 'BEGIN { print (a / b <= g ? "yes" : "**no**") }'; }
slope() { awk -v a="$1" -v b="$2" -v n="$3" -v m="$4" 'BEGIN { printf "%.2f", log(b / a) / log(m / n) }'; }
# fitted_slope ROWS TIME ROWS TIME ...: the least-squares slope of log time
# over log rows.
fitted_slope() {
  echo "$@" | awk '{
    for (i = 1; i < NF; i += 2) { x = log($i); y = log($(i + 1)); n++; sx += x; sy += y; sxx += x * x; sxy += x * y }
    printf "%.2f", (n * sxy - sx * sy) / (n * sxx - sx * sx) }'
}

rows=()
# row NAME OURS ANCHOR ANCHOR_VALUE RATIO GOAL MET SLOPE
row() { rows+=("| $1 | $2 | $3 | $4 | $5 | $6 | $7 | $8 |"); }

# The slope of a command's time from the smallest table to the largest:
# the command with @ROWS@ in place of the record count.
slope_of() {
  local command=$1 last=$2
  medians 3 "${command//@ROWS@/$small}" "${command//@ROWS@/$last}"
  slope "${t[0]}" "${t[1]}" "$small" "$last"
}

echo "Timing resave and dump against their anchors at every size ..." >&2
# Each size is its own hyperfine run of the command and its anchor side by
# side; the slope is fitted over the four sizes, as diff's below.
resave_points=""
dump_points=""
for n in "${sizes[@]}"; do
  n_runs=$runs
  [ "$n" = "$huge" ] && n_runs=$(((runs + 1) / 2))
  medians "$n_runs" "$(durable_copy "rows$n/$table")" "$tool resave rows$n/$table out.dat"
  resave_points+="$n ${t[1]} "
  fit=–
  [ "$n" = "$huge" ] && fit="$(fitted_slope $resave_points) (fitted over the four sizes)"
  row "\`resave\` $n items" "$(secs "${t[1]}")" "durable copy (cp, fsync, rename, folder fsync)" \
    "$(secs "${t[0]}")" "$(ratio "${t[1]}" "${t[0]}")" "≤ 2 ×" "$(met "${t[1]}" "${t[0]}" 2)" "$fit"
  medians "$n_runs" "cp rows$n/$table copy.dat" "$tool dump rows$n/$table"
  dump_points+="$n ${t[1]} "
  fit=–
  [ "$n" = "$huge" ] && fit="$(fitted_slope $dump_points) (fitted over the four sizes)"
  row "\`dump\` $n items" "$(secs "${t[1]}")" "\`cp\` of the file" "$(secs "${t[0]}")" \
    "$(ratio "${t[1]}" "${t[0]}")" "≤ 4 ×" "$(met "${t[1]}" "${t[0]}" 4)" "$fit"
done

echo "Timing diff against GNU diff of the dumps at every size ..." >&2
# diff's slope is fitted over all four sizes (least squares of log time
# over log rows), each a median of five runs: one slow run at the smallest
# size, where a run takes some 30 ms, moves a slope of two points by more
# than its goal allows.
diff_points=""
differs=-i
for n in "${sizes[@]}"; do
  medians 5 "diff rows$n.txt edited$n.txt" "$tool diff rows$n/$table edited$n/$table"
  diff_points+="$n ${t[1]} "
  diff_slope=–
  [ "$n" = "$huge" ] && diff_slope="$(fitted_slope $diff_points) (goal ≤ 1.02, fitted over the four sizes)"
  row "\`diff\` $n items, every 100th changed" "$(secs "${t[1]}")" "GNU diff of the dumps" "$(secs "${t[0]}")" \
    "$(ratio "${t[1]}" "${t[0]}")" "≤ 2 ×" "$(met "${t[1]}" "${t[0]}" 2)" "$diff_slope"
done
differs=""

office_runs=3
export_slope=$(slope_of "$tool export rows@ROWS@/$table out.xlsx" "$large")
import_slope=$(slope_of "$tool import rows@ROWS@.xlsx imported.dat --kind $table" "$large")
paint_slope=$(slope_of "$paint rows@ROWS@/$table" "$huge")
if [ -n "$soffice_cmd" ]; then
  echo "Timing against LibreOffice (a few runs of several seconds each) ..." >&2
  medians "$office_runs" "$office_to_xlsx" "$tool export $main out.xlsx"
  row "\`export\` .xlsx $records items" "$(secs "${t[1]}")" "LibreOffice .csv → .xlsx" "$(secs "${t[0]}")" \
    "$(ratio "${t[1]}" "${t[0]}")" "≤ 0.08 ×" "$(met "${t[1]}" "${t[0]}" 0.08)" "$export_slope (to $large)"
  medians "$office_runs" "$office_to_csv" "$tool import rows$records.xlsx imported.dat --kind $table" "$paint $main"
  row "\`import\` .xlsx $records items" "$(secs "${t[1]}")" "LibreOffice .xlsx → .csv" "$(secs "${t[0]}")" \
    "$(ratio "${t[1]}" "${t[0]}")" "≤ 0.12 ×" "$(met "${t[1]}" "${t[0]}" 0.12)" "$import_slope (to $large)"
  row "editor: start to painted grid, $records items" "$(secs "${t[2]}")" \
    "LibreOffice opening the rows (.xlsx → .csv)" "$(secs "${t[0]}")" "$(ratio "${t[2]}" "${t[0]}")" "≤ 0.02 ×" \
    "$(met "${t[2]}" "${t[0]}" 0.02)" "$paint_slope"
else
  medians "$office_runs" "$tool export $main out.xlsx" "$tool import rows$records.xlsx imported.dat --kind $table" \
    "$paint $main"
  skipped="LibreOffice (soffice not installed: skipped)"
  row "\`export\` .xlsx $records items" "$(secs "${t[0]}")" "$skipped" "–" "–" "≤ 0.08 ×" "–" "$export_slope (to $large)"
  row "\`import\` .xlsx $records items" "$(secs "${t[1]}")" "$skipped" "–" "–" "≤ 0.12 ×" "–" "$import_slope (to $large)"
  row "editor: start to painted grid, $records items" "$(secs "${t[2]}")" "$skipped" "–" "–" "≤ 0.02 ×" "–" \
    "$paint_slope"
fi

echo "Timing .ods beside .xlsx of the same rows ..." >&2
medians "$runs" "$tool export $main out.xlsx" "$tool export $main out.ods"
row "\`export\` .ods $records items" "$(secs "${t[1]}")" "\`export\` .xlsx of the same rows" "$(secs "${t[0]}")" \
  "$(ratio "${t[1]}" "${t[0]}")" "≤ 1.2 ×" "$(met "${t[1]}" "${t[0]}" 1.2)" "–"
medians "$runs" "$tool import rows$records.xlsx imported.dat --kind $table" \
  "$tool import rows$records.ods imported.dat --kind $table"
row "\`import\` .ods $records items" "$(secs "${t[1]}")" "\`import\` .xlsx of the same rows" "$(secs "${t[0]}")" \
  "$(ratio "${t[1]}" "${t[0]}")" "≤ 1.2 ×" "$(met "${t[1]}" "${t[0]}" 1.2)" "–"

echo "Timing PO files beside .xlsx of the same rows, and merge ..." >&2
# The translation is the edited version: every 100th record's name differs.
edited=edited$records/$table
"$tool" export "$main" rows.po --translation "$edited"
medians "$runs" "$tool export $main out.xlsx" "$tool export $main out.po --translation $edited"
row "\`export\` .po --translation $records items" "$(secs "${t[1]}")" "\`export\` .xlsx of the same rows" \
  "$(secs "${t[0]}")" "$(ratio "${t[1]}" "${t[0]}")" "≤ 3 ×" "$(met "${t[1]}" "${t[0]}" 3)" "–"
medians "$runs" "$tool import rows$records.xlsx imported.dat --kind $table" \
  "$tool import rows.po imported.dat --into $main"
row "\`import\` .po --into $records items" "$(secs "${t[1]}")" "\`import\` .xlsx of the same rows" \
  "$(secs "${t[0]}")" "$(ratio "${t[1]}" "${t[0]}")" "≤ 3 ×" "$(met "${t[1]}" "${t[0]}" 3)" "–"
# merge OLD NEW TRANSLATED OUT with the edited version as both the new one
# and its translation; the goal is the slope from $small to $large items.
merge_of() { echo "$tool merge rows$1/$table edited$1/$table edited$1/$table merged.dat"; }
medians 3 "$(merge_of "$small")" "$(merge_of "$large")"
merge_slope=$(slope "${t[0]}" "${t[1]}" "$small" "$large")
row "\`merge\` $large items" "$(secs "${t[1]}")" "the same merge of $small items" "$(secs "${t[0]}")" \
  "$(ratio "${t[1]}" "${t[0]}")" "slope ≤ 1.05" \
  "$(awk -v s="$merge_slope" 'BEGIN { print (s <= 1.05 ? "yes" : "**no**") }')" "$merge_slope ($small → $large)"

echo "Measuring peak memory ..." >&2
memory_row() {
  local name=$1 file_kb=$2 goal=$3
  shift 3
  local kb
  kb=$(peak_kb "$@")
  row "peak memory, $name" "$(mb "$kb")" "the file" "$(mb "$file_kb")" "$(ratio "$kb" "$file_kb")" "≤ $goal ×" \
    "$(met "$kb" "$file_kb" "$goal")" "–"
}
main_kb=$(size_kb "$main")
memory_row "\`resave\` $records items" "$main_kb" 2 "$tool" resave "$main" out.dat
memory_row "\`export\` .xlsx $records items" "$main_kb" 2 "$tool" export "$main" out.xlsx
memory_row "\`import\` .xlsx $records items" "$main_kb" 3 "$tool" import "rows$records.xlsx" imported.dat --kind "$table"
memory_row "\`export\` .ods $records items" "$main_kb" 2 "$tool" export "$main" out.ods
memory_row "\`import\` .ods $records items" "$main_kb" 2 "$tool" import "rows$records.ods" imported.dat --kind "$table"
memory_row "\`export\` .po --translation $records items" "$main_kb" 3 "$tool" export "$main" out.po --translation "$edited"
memory_row "\`import\` .po --into $records items" "$main_kb" 3 "$tool" import rows.po imported.dat --into "$main"
# One table in memory: the peak of a resave, which holds the table once.
one_table_kb=$(peak_kb "$tool" resave "rows$large/$table" out.dat)
merge_kb=$(peak_kb $(merge_of "$large"))
row "peak memory, \`merge\` $large items" "$(mb "$merge_kb")" "one table in memory (\`resave\`'s peak)" \
  "$(mb "$one_table_kb")" "$(ratio "$merge_kb" "$one_table_kb")" "≤ 3 ×" "$(met "$merge_kb" "$one_table_kb" 3)" "–"
memory_row "editor with $large items open" "$(size_kb "rows$large/$table")" 2 "$paint" "rows$large/$table"
zero_kb=$(peak_kb "$tool" resave zero/sysstring-e.dat zero-out.dat)
row "peak memory, \`resave\` of 100 MB of zero bytes as \`sysstring-e.dat\`" "$(mb "$zero_kb")" "the goal" "900 MB" \
  "$(ratio "$zero_kb" 878906)" "≤ 1 ×" "$(met "$zero_kb" 878906 1)" "–"

echo "Measuring the editor's bulk edits ..." >&2
# bulk_edits prints: memory just opened (KiB), after replace all, undo and
# redo (KiB), the paste's time (ms) and the peak before the paste (KiB). The paste's is the median of three
# runs that replace nothing.
bulk_median() {
  for _ in 1 2 3; do "$bulk" "$@" 2>/dev/null; done | sort -n -k3 | sed -n 2p
}
read -r opened after _ < <("$bulk" "rows$large/$table" 2>/dev/null)
row "editor memory after replace all «е» → «ё», undo, redo, $large items" "$(mb "$after")" \
  "its memory just opened" "$(mb "$opened")" "$(ratio "$after" "$opened")" "≤ 1.5 ×" "$(met "$after" "$opened" 1.5)" "–"
# The peak until the paste (the replace's transient copies included), against the file.
for n in "$large" "$huge"; do
  read -r _ _ _ bulk_kb < <("$bulk" "rows$n/$table" 2>/dev/null)
  file_kb=$(size_kb "rows$n/$table")
  row "peak memory, editor: replace all «е» → «ё», undo, redo, $n items" "$(mb "$bulk_kb")" "the file" \
    "$(mb "$file_kb")" "$(ratio "$bulk_kb" "$file_kb")" "≤ 2 ×" "$(met "$bulk_kb" "$file_kb" 2)" "–"
done
read -r _ _ paste_small _ < <(bulk_median "rows$small/$table" --paste-only)
read -r _ _ paste_huge _ < <(bulk_median "rows$huge/$table" --paste-only)
# The same time within the spread of a shared machine: at most half again.
row "editor: paste of 100 000 cells into $huge items" "$paste_huge ms" "the same paste into $small items" \
  "$paste_small ms" "$(ratio "$paste_huge" "$paste_small")" "≈ 1 × (≤ 1.5 ×)" \
  "$(met "$paste_huge" "$paste_small" 1.5)" "–"

echo "Timing on one core ..." >&2
# Under taskset -c 0 against the same work on one thread: the same command
# as the user nobody under a limit of one process, where no thread starts
# (the limit binds root only through another user, so this needs root).
if [ "$(id -u)" = 0 ] && command -v taskset >/dev/null && command -v setpriv >/dev/null; then
  mkdir -p onecore
  chmod 777 onecore # the user nobody writes there
  one_thread="setpriv --reuid=65534 --regid=65534 --clear-groups prlimit --nproc=1"
  one_core() {
    local name=$1 command=$2
    medians "$runs" "taskset -c 0 $tool ${command//@OUT@/onecore/a}" "taskset -c 0 $one_thread $tool ${command//@OUT@/onecore/b}"
    row "one core (\`taskset -c 0\`): $name" "$(secs "${t[0]}")" "the same work on one thread" "$(secs "${t[1]}")" \
      "$(ratio "${t[0]}" "${t[1]}")" "≤ 1.3 ×" "$(met "${t[0]}" "${t[1]}" 1.3)" "–"
  }
  one_core "\`resave\` $records items" "resave $main @OUT@.dat"
  one_core "\`export\` .xlsx $records items" "export $main @OUT@.xlsx"
  one_core "\`import\` .xlsx $records items" "import rows$records.xlsx @OUT@.dat --kind $table"
else
  row "one core (\`taskset -c 0\`): resave, export, import" "–" "the same work on one thread" \
    "(skipped: needs root, taskset and setpriv)" "–" "≤ 1.3 ×" "–" "–"
fi

echo "Measuring the editor's sorts by a header click ..." >&2
# sort_view prints the ascending and the descending sort's times (ms); the
# median of three runs by the ascending one. The goal is the slope from
# $records to $huge items: a sort that grows as n log n (or worse) misses it.
sort_median() {
  for _ in 1 2 3; do "$sorter" "$@" 2>/dev/null; done | sort -n -k1 | sed -n 2p
}
for column in 1 0; do
  what="by the name (text)"
  [ "$column" = 0 ] && what="by the id (number)"
  read -r ascending_main descending_main < <(sort_median "rows$records/$table" "$column")
  read -r ascending_huge descending_huge < <(sort_median "rows$huge/$table" "$column")
  for way in ascending descending; do
    main_ms=${way}_main huge_ms=${way}_huge
    sort_slope=$(slope "${!main_ms}" "${!huge_ms}" "$records" "$huge")
    row "editor: sort $what, $way, $huge items" "${!huge_ms} ms" "the same sort of $records items" \
      "${!main_ms} ms" "$(ratio "${!huge_ms}" "${!main_ms}")" "slope ≤ 1.05" \
      "$(awk -v s="$sort_slope" 'BEGIN { print (s <= 1.05 ? "yes" : "**no**") }')" "$sort_slope ($records → $huge)"
  done
done

cat <<EOF
Measured $(date -u '+%Y-%m-%d %H:%M UTC') on $(nproc) × $(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo), \
$(awk '/MemTotal/ {printf "%.0f GB", $2 / 1048576}' /proc/meminfo) RAM, $(uname -sr), \
files on $(df -T . | awk 'NR == 2 {print $2}'); the item names table of $records records is $(mb "$main_kb").

| Operation | Ours | Anchor | Anchor's time or size | Ratio | Goal | Met | Slope $small → $huge rows |
|---|---|---|---|---|---|---|---|
EOF
printf '%s\n' "${rows[@]}"
