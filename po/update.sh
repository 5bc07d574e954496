#!/usr/bin/env bash
# Brings po/en.po up to the sources: new texts come in untranslated, texts
# gone from the sources are dropped. Translate the new ones, then build.
# References name files without line numbers, and the template's date of the
# file is kept, so that on an unchanged tree this changes nothing.
set -euo pipefail
po=$(cd "$(dirname "$0")" && pwd)
pot=$(mktemp --suffix=.pot)
trap 'rm -f "$pot"' EXIT
"$po/extract.sh" "$pot"
date=$(grep -m1 '^"POT-Creation-Date: ' "$po/en.po")
sed -i "s/^\"POT-Creation-Date: .*/${date//\\/\\\\}/" "$pot"
msgmerge --quiet --update --backup=none --no-fuzzy-matching --sort-by-file --add-location=file "$po/en.po" "$pot"
msgattrib --no-obsolete --add-location=file -o "$po/en.po" "$po/en.po"
