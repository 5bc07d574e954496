#!/usr/bin/env bash
# The Windows build, tested under Wine: cross-builds the tool, the editor
# and the tests (scripts/build-windows.sh --tests), runs the core tests
# and the GUI tests (offscreen) under wine, then has orvanel-dat.exe resave a
# table of every kind in a folder named in Cyrillic, export it to each sheet
# format and import that back, each result compared byte for byte with what
# the Linux build of build/ makes; last it installs the MSI, starts the
# installed editor on a virtual display and uninstalls it again.
# Usage: scripts/test-windows.sh [--skipped-note FILE]
# When a Debian source package cannot be fetched it says which and why on
# one line (written into FILE too) and exits 0, so that the other checks
# still run; ./test.sh then says so in its last line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cache=${ORVANEL_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orvanel-windows}
skipped_note=()
if [ "${1:-}" = --skipped-note ]; then
  skipped_note=(--skipped-note "${2:?--skipped-note needs a file}")
  rm -f "$2"
fi

status=0
scripts/build-windows.sh --tests "${skipped_note[@]}" build-windows/out || status=$?
if [ "$status" = 3 ]; then
  echo "test-windows: the Windows checks are skipped (see the line above)"
  exit 0
fi
[ "$status" = 0 ] || exit "$status"

# One run at a time uses the Wine prefix of the cache: two would install
# and remove the same programs in it at once.
exec 8>"$cache/.wine-lock"
flock 8
# Wine's menu builder stays off, so that the installer's Start-menu entry
# writes no desktop-menu files into the home folder; Mono and Gecko are
# not wanted.
export WINEPREFIX=$cache/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# What the menu builder would write (desktop entries, menus, MIME types and
# icons in the home folder) is looked for below among files newer than this.
menu_marker=$(mktemp)
[ -e "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1
windows_path() { printf 'Z:%s' "$1"; }  # Wine's drive Z: is the Linux root

echo "test-windows: core tests under Wine"
(cd build-windows/tests && wine core_tests.exe --gtest_brief=1)
echo "test-windows: GUI tests under Wine, offscreen"
# The tests use the cross-built Qt where it was installed, and the
# compiler's runtime DLLs beside the editor.
qt=$(sed -n 's/^ORVANEL_WINDOWS_QT:[A-Z]*=//p' build-windows/CMakeCache.txt)
(cd build-windows/tests && WINEPATH="Z:$qt/bin;$(windows_path "$root/build-windows/out")" \
  QT_PLUGIN_PATH="Z:$qt/plugins" QT_QPA_PLATFORM=offscreen wine gui_tests.exe --gtest_brief=1)

echo "test-windows: orvanel-dat.exe in a folder named in Cyrillic"
[ -x build/bench/make_tables ] || cmake --build build --target make_tables >/dev/null
[ -x build/orvanel-dat ] || cmake --build build --target orvanel-dat >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work" "$menu_marker"' EXIT
folder="$work/Таблицы игры"
mkdir -p "$work/linux" "$folder/пересохранено" "$folder/назад"
build/bench/make_tables "$work/tables" 200 >/dev/null
tool="build-windows/out/orvanel-dat.exe"
failures=0
fail() { echo "test-windows: $*"; failures=$((failures + 1)); }
same_sheet() {  # two workbooks alike but for the time an .xlsx records
  if [ "${1##*.}" != xlsx ]; then cmp -s "$1" "$2"; return; fi
  python3 - "$1" "$2" <<'PY'
import sys, zipfile
a, b = (zipfile.ZipFile(name) for name in sys.argv[1:3])
def parts(z): return {n: z.read(n) for n in z.namelist() if n != "docProps/core.xml"}
sys.exit(0 if a.namelist() == b.namelist() and parts(a) == parts(b) else 1)
PY
}
for table in "$work/tables"/*; do
  kind=$(basename "$table")
  [ "$kind" = mlist.htm ] && continue  # read only: the tool refuses to save it
  cp "$table" "$folder/$kind"
  build/orvanel-dat resave "$table" "$work/linux/$kind" >/dev/null
  wine "$tool" resave "$(windows_path "$folder/$kind")" "$(windows_path "$folder/пересохранено/$kind")" ||
    fail "$kind: resave failed"
  cmp -s "$work/linux/$kind" "$folder/пересохранено/$kind" || fail "$kind: resave differs from the Linux build's"
  for format in xlsx xls csv; do
    build/orvanel-dat export "$table" "$work/linux/$kind.$format" >/dev/null
    wine "$tool" export "$(windows_path "$folder/$kind")" "$(windows_path "$folder/$kind.$format")" ||
      fail "$kind: export to .$format failed"
    same_sheet "$work/linux/$kind.$format" "$folder/$kind.$format" || fail "$kind: .$format differs from the Linux build's"
    wine "$tool" import "$(windows_path "$folder/$kind.$format")" "$(windows_path "$folder/назад/$kind")" \
      --kind "$kind" || fail "$kind: import of .$format failed"
    cmp -s "$work/linux/$kind" "$folder/назад/$kind" || fail "$kind: .$format imports back to other bytes"
  done
done
[ "$failures" = 0 ] || exit 1
echo "test-windows: every kind resaved, exported and imported back alike"

echo "test-windows: the installer under Wine"
installed="$WINEPREFIX/drive_c/Program Files/Orvanel Dat Editor/orvanel-dat.exe"
wine msiexec /i "$(windows_path "$root/build-windows/out/OrvanelDatEditor.msi")" /qn
[ -e "$installed" ] || { echo "test-windows: the installer put no orvanel-dat.exe into Program Files"; exit 1; }
cmp -s "$installed" "$tool" || { echo "test-windows: the installed orvanel-dat.exe is not the one built"; exit 1; }
wine "$installed" --version
installed_editor="$WINEPREFIX/drive_c/Program Files/Orvanel Dat Editor/orvanel-dat-editor.exe"
# Wine puts the entry into the user's Start menu though the installer is
# for every user; Windows into that of all users.
links=$(find "$WINEPREFIX/drive_c" -path '*/Start Menu/Programs/Orvanel Dat Editor.lnk')
[ -n "$links" ] || { echo "test-windows: the installer made no Start-menu entry for the editor"; exit 1; }
# The menu builder, when it runs, runs beside the installer: its end is
# awaited first.
wineserver -w
menu_files=$(find "${XDG_DATA_HOME:-$HOME/.local/share}" "${XDG_CONFIG_HOME:-$HOME/.config}/menus" \
  -newer "$menu_marker" -type f \( -path '*wine*' -o -regex '.*/icons/.*/[0-9A-F]\{4\}_.*\.0\.png' \) \
  2>/dev/null || true)
[ -z "$menu_files" ] || { echo "test-windows: Wine's menu builder wrote into the home folder: ${menu_files%%$'\n'*}"; exit 1; }
# Started as a user would, with the Windows platform plugin on a virtual
# display: its main window must come up. Wine's processes left from the
# installer, which had no display, go first.
wineserver -k 2>/dev/null || true
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  wine "$1" >/dev/null 2>&1 &
  for _ in $(seq 120); do
    xwininfo -root -tree | grep -q "\"Orvanel Dat Editor v" && { wineserver -k; exit 0; }
    sleep 0.5
  done
  wineserver -k; exit 1' - "$installed_editor" ||
  { echo "test-windows: the installed editor showed no window within a minute"; exit 1; }
echo "test-windows: the installed editor starts and shows its window"
wine msiexec /x "$(windows_path "$root/build-windows/out/OrvanelDatEditor.msi")" /qn
[ ! -e "$installed" ] || { echo "test-windows: uninstalling left orvanel-dat.exe behind"; exit 1; }
[ ! -e "$installed_editor" ] || { echo "test-windows: uninstalling left the editor behind"; exit 1; }
