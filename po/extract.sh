#!/usr/bin/env bash
# Writes the template of every text the programs show (the texts passed to
# Tr, TrIn, TrNoop or Shown in the sources) to the file given, default po/orvanel.pot.
# With --all it takes every string literal of the sources instead, for the
# check that no shown text escapes the catalogue.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
keywords=(--keyword --keyword=Tr:1 --keyword=TrNoop:1 --keyword=Shown:1 --keyword=TrIn:2)
if [ "${1:-}" = --all ]; then
  keywords=(--extract-all)
  shift
fi
out=${1:-$root/po/orvanel.pot}
cd "$root"
find tables shell exchange cli platform app -name '*.cpp' -o -name '*.h' | LC_ALL=C sort >"$out.files"
quiet=/dev/stderr
[ "${keywords[0]}" = --extract-all ] && quiet=/dev/null
xgettext --language=C++ --from-code=UTF-8 "${keywords[@]}" --add-comments=TRANSLATORS: --sort-by-file --add-location=file \
  --package-name=orvanel-dat-editor --msgid-bugs-address=none --force-po --files-from="$out.files" -o "$out" 2>"$quiet"
rm -f "$out.files"
# Literals that are no valid UTF-8 (bytes of a file format) come out as
# empty texts beside the header; they are dropped. The warnings about such
# literals (and about "\r" in them) say nothing about shown texts.
if [ "${keywords[0]}" = --extract-all ]; then
  awk 'BEGIN { RS = ""; ORS = "\n\n" } NR == 1 || !/(^|\n)msgid ""\nmsgstr ""$/' "$out" >"$out.kept"
  mv "$out.kept" "$out"
fi
