#!/usr/bin/env bash
# Builds the .deb from an existing build folder (default build/) and checks
# it: lintian without errors, every file in place after `dpkg -x` into a
# scratch root, the stripped binaries run, and the desktop entry, AppStream
# metadata, MIME type, man pages and completion scripts pass their tools.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
fail() { echo "package: $*" >&2; exit 1; }
for tool in cpack dpkg-shlibdeps file lintian desktop-file-validate appstreamcli update-mime-database \
  man groff zsh; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool not found (scripts/install-deps.sh test installs it)"
done

rm -f "$build"/*.deb "$build"/*.ddeb
(cd "$build" && cpack -G DEB >/dev/null 2>&1) || (cd "$build" && cpack -G DEB) || fail "cpack"
deb=$(ls "$build"/orvanel-dat-editor_*.deb)

# lintian refuses to run as root without this; its errors fail the check.
lintian_out=$(lintian --allow-root --fail-on error "$deb" 2>&1) || fail "lintian: $lintian_out"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
share=$root/usr/share
expected=(usr/bin/orvanel-dat usr/bin/orvanel-dat-editor
  usr/share/applications/orvanel-dat-editor.desktop
  usr/share/metainfo/org.orvanel.dateditor.metainfo.xml
  usr/share/mime/packages/orvanel-dat-editor.xml
  usr/share/icons/hicolor/scalable/apps/orvanel-dat-editor.svg
  usr/share/man/man1/orvanel-dat.1.gz usr/share/man/man1/orvanel-dat-editor.1.gz
  usr/share/man/ru/man1/orvanel-dat.1.gz usr/share/man/ru/man1/orvanel-dat-editor.1.gz
  usr/share/bash-completion/completions/orvanel-dat usr/share/zsh/vendor-completions/_orvanel-dat
  usr/share/doc/orvanel-dat-editor/copyright usr/share/doc/orvanel-dat-editor/changelog.Debian.gz)
for size in 16 32 48 64 128 256; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/orvanel-dat-editor.png")
done
for file in "${expected[@]}"; do
  [ -f "$root/$file" ] || fail "not in the package: /$file"
done
for binary in orvanel-dat orvanel-dat-editor; do
  file "$root/usr/bin/$binary" | grep -q ', stripped' || fail "$binary is not stripped"
done
"$root/usr/bin/orvanel-dat" --version >/dev/null || fail "orvanel-dat --version fails"
QT_QPA_PLATFORM=offscreen "$root/usr/bin/orvanel-dat-editor" --version >/dev/null || fail "the editor's --version fails"

desktop-file-validate "$share/applications/orvanel-dat-editor.desktop" || fail "desktop-file-validate"
grep -qx 'MimeType=application/x-orvanel-table;text/x-orvanel-monster-list;' \
  "$share/applications/orvanel-dat-editor.desktop" || fail "the desktop entry lacks the MIME types"
# The screenshot and the home page are not fetched: the check runs offline.
appstreamcli validate --pedantic --no-net "$share/metainfo/org.orvanel.dateditor.metainfo.xml" >/dev/null ||
  fail "appstreamcli: $(appstreamcli validate --pedantic --no-net "$share/metainfo/org.orvanel.dateditor.metainfo.xml")"

# The MIME type compiles, and each table name is one of its globs.
mime=$root/mime
mkdir -p "$mime/packages"
cp "$share/mime/packages/orvanel-dat-editor.xml" "$mime/packages/"
update-mime-database "$mime" 2>/dev/null || fail "update-mime-database"
for name in systemmsg-e.dat sysstring-e.dat skillname-e.dat npcname-e.dat obscene-e.dat actionname-e.dat \
  itemname-e.dat skillgrp.dat; do
  grep -q "^50:application/x-orvanel-table:$name:cs$" "$mime/globs2" || fail "no MIME glob for $name"
done
grep -q "^50:text/x-orvanel-monster-list:mlist.htm:cs$" "$mime/globs2" || fail "no MIME glob for mlist.htm"

# The man pages render without a warning from man or groff, and man finds
# the English page by default and the Russian one in a Russian locale.
for page in orvanel-dat orvanel-dat-editor; do
  for folder in man1 ru/man1; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$share/man/$folder/$page.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man $folder/$page: $warnings"
  done
  for wanted in en_US.UTF-8:NAME ru_RU.UTF-8:ИМЯ; do
    heading=$(LC_ALL=C.UTF-8 MANPATH=$share/man MANWIDTH=80 man -L "${wanted%%:*}" "$page" 2>/dev/null | sed -n 3p)
    [ "$heading" = "${wanted#*:}" ] || fail "man -L ${wanted%%:*} $page begins with «$heading», not ${wanted#*:}"
  done
done

bash -n "$share/bash-completion/completions/orvanel-dat" || fail "bash completion syntax"
zsh -n "$share/zsh/vendor-completions/_orvanel-dat" || fail "zsh completion syntax"
# The bash completion completes a command and a table name from the tool.
completions=$(PATH=$root/usr/bin:$PATH bash -c '
  source "$1"
  COMP_WORDS=(orvanel-dat im); COMP_CWORD=1; _orvanel_dat; echo "${COMPREPLY[*]}"
  COMP_WORDS=(orvanel-dat dump x --kind npc); COMP_CWORD=4; _orvanel_dat; echo "${COMPREPLY[*]}"
  COMP_WORDS=(orvanel-dat export x y.csv --separator ""); COMP_CWORD=5; _orvanel_dat; echo "${COMPREPLY[*]}"
  COMP_WORDS=(orvanel-dat export --sep); COMP_CWORD=2; _orvanel_dat; echo "${COMPREPLY[*]}"
  COMP_WORDS=(orvanel-dat --lang ""); COMP_CWORD=2; _orvanel_dat; echo "${COMPREPLY[*]}"
' _ "$share/bash-completion/completions/orvanel-dat")
[ "$completions" = $'import\nnpcname-e.dat\n, \';\'\n--separator\nru en' ] || fail "bash completion gave: $completions"
echo "package: ok ($(basename "$deb"), $(du -k "$deb" | cut -f1) KiB)"
