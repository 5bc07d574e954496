#!/usr/bin/env bash
# Fails when a text the programs show has no English form: a text passed to
# Tr or TrNoop that po/en.po lacks, leaves untranslated or marks fuzzy, or a
# Russian string literal of the sources passed to neither and not listed in
# po/not-shown.pot (texts that are never shown, such as alternative column
# titles an import recognises).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

"$root/po/extract.sh" "$work/marked.pot"
if ! msgcmp "$root/po/en.po" "$work/marked.pot" 2>"$work/msgcmp.txt"; then
  echo "Texts of the sources that po/en.po does not translate (run po/update.sh and translate them):"
  grep -o 'marked.pot:[0-9]*' "$work/msgcmp.txt" | cut -d: -f2 | while read -r line; do
    sed -n "$((line - 1)),${line}p" "$work/marked.pot"
  done
  status=1
fi
msgattrib --only-fuzzy --no-obsolete --force-po -o "$work/fuzzy.po" "$root/po/en.po"
if grep -q '^msgid "..*"' "$work/fuzzy.po"; then
  echo "Fuzzy translations in po/en.po:"
  grep '^msgid' "$work/fuzzy.po"
  status=1
fi

"$root/po/extract.sh" --all "$work/all.pot"
msgcomm --unique --force-po -o "$work/unmarked.pot" "$work/all.pot" "$work/marked.pot" "$root/po/not-shown.pot" 2>/dev/null
msggrep --msgid --extended-regexp --regexp='[А-Яа-яЁё]' --force-po -o "$work/russian.pot" "$work/unmarked.pot"
if grep -q '^msgid "..*"' "$work/russian.pot"; then
  echo "Russian texts passed to neither Tr nor TrNoop (or stale entries of po/not-shown.pot):"
  grep -E '^(#:|msgid)' "$work/russian.pot"
  status=1
fi
exit $status
