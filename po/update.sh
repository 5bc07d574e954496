#!/usr/bin/env bash
# Brings po/en.po up to the sources: new texts come in untranslated, texts
# gone from the sources are dropped. Translate the new ones, then build.
set -euo pipefail
po=$(cd "$(dirname "$0")" && pwd)
pot=$(mktemp --suffix=.pot)
trap 'rm -f "$pot"' EXIT
"$po/extract.sh" "$pot"
msgmerge --quiet --update --backup=none --no-fuzzy-matching --sort-by-file "$po/en.po" "$pot"
msgattrib --no-obsolete -o "$po/en.po" "$po/en.po"
