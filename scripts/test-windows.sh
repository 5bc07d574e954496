#!/usr/bin/env bash
# The Windows build, tested under Wine: cross-builds the tool, the editor
# and the tests (scripts/build-windows.sh --tests), runs the core tests
# and the GUI tests (offscreen) under wine, then has orvanel-dat.exe resave a
# table of every kind in a folder named in Cyrillic, export it to each sheet
# format and import that back, each result compared byte for byte with what
# the Linux build of build/ makes, on ordinary paths and on paths longer
# than 260 characters; it checks the programs' version, manifest and
# runtime and what the MSI holds, installs the MSI, starts the installed
# editor on a virtual display, installs a rebuild of the same version over
# it and uninstalls that.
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
failures=0
fail() { echo "test-windows: $*"; failures=$((failures + 1)); }
# grep -q for the end of a pipe: it reads the whole input, so that the
# command before it never fails on a closed pipe.
has() { grep "$@" >/dev/null; }
out=build-windows/out
tool=$out/orvanel-dat.exe
msi=$out/OrvanelDatEditor.msi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
publisher=$(sed -n 's/^ORVANEL_PUBLISHER:INTERNAL=//p' build-windows/CMakeCache.txt)

echo "test-windows: the programs' icon, version, manifest and runtime"
imports() { x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p'; }
for program in orvanel-dat orvanel-dat-editor; do
  # The version resources' texts are UTF-16; the manifest is UTF-8.
  texts=$(strings -el "$out/$program.exe")
  for text in "$version" "$publisher" "Orvanel Dat Editor" "$program.exe"; do
    grep -qxF "$text" <<<"$texts" || fail "$program.exe: its version resources lack \"$text\""
  done
  strings "$out/$program.exe" | has '<longPathAware[^>]*>true<' || fail "$program.exe: its manifest lacks longPathAware"
  x86_64-w64-mingw32-windres -J coff -i "$out/$program.exe" -O rc | has '^"IDI_ICON1" 14 ' || fail "$program.exe has no icon"
  x86_64-w64-mingw32-objdump -h "$out/$program.exe" | has '\.debug_' && fail "$program.exe is not stripped"
done
# The tool is one .exe; the editor shares the C++ runtime DLL that the Qt
# DLLs beside it import, so that its process holds one runtime.
imports "$tool" | has '^lib' && fail "orvanel-dat.exe needs DLLs beside it: $(imports "$tool" | grep '^lib' | xargs)"
for dll in "$out"/orvanel-dat-editor.exe "$out"/Qt6Core.dll; do
  imports "$dll" | has -x 'libstdc++-6.dll' || fail "$(basename "$dll") does not use the shipped C++ runtime DLL"
done
[ "$failures" = 0 ] || exit 1

echo "test-windows: core tests under Wine"
(cd build-windows/tests && wine core_tests.exe --gtest_brief=1)
echo "test-windows: GUI tests under Wine, offscreen"
# The tests use the cross-built Qt where it was installed, and the
# compiler's runtime DLLs beside the editor.
qt=$(sed -n 's/^ORVANEL_WINDOWS_QT:[A-Z]*=//p' build-windows/CMakeCache.txt)
(cd build-windows/tests && WINEPATH="Z:$qt/bin;$(windows_path "$root/build-windows/out")" \
  QT_PLUGIN_PATH="Z:$qt/plugins" QT_QPA_PLATFORM=offscreen wine gui_tests.exe --gtest_brief=1)

echo "test-windows: orvanel-dat.exe in a folder named in Cyrillic"
# The Linux build of build/ makes the tables (bench/make_tables, which needs
# the benchmark library of the test set) and the files to compare with.
scripts/install-deps.sh test
[ -x build/bench/make_tables ] && [ -x build/orvanel-dat ] || scripts/build.sh >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work" "$menu_marker"' EXIT
folder="$work/Таблицы игры"
mkdir -p "$work/linux" "$folder/пересохранено" "$folder/назад"
build/bench/make_tables "$work/tables" 200 >/dev/null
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
  for format in xlsx ods xls csv; do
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

echo "test-windows: orvanel-dat.exe on paths longer than 260 characters, in the \\\\?\\ form"
long_path() { local path="Z:$1"; printf '\\\\?\\%s' "${path//\//\\}"; }
long=$work
for name in 'длинное имя папки' 'ещё одна папка' 'и третья'; do
  long+="/$(printf "$name, %.0s" 1 2 3 4 5 6)$name"
done
mkdir -p "$long/пересохранено" "$long/назад"
[ "$(long_path "$long/x" | wc -m)" -gt 270 ] || { echo "test-windows: the long path is not long"; exit 1; }
kind=npcname-e.dat
cp "$work/tables/$kind" "$long/$kind"
wine "$tool" resave "$(long_path "$long/$kind")" "$(long_path "$long/пересохранено/$kind")" || fail "$kind: resave failed"
cmp -s "$work/linux/$kind" "$long/пересохранено/$kind" || fail "$kind: resave on a long path differs"
for format in xlsx ods xls csv; do
  wine "$tool" export "$(long_path "$long/$kind")" "$(long_path "$long/$kind.$format")" ||
    fail "$kind: export to .$format on a long path failed"
  same_sheet "$work/linux/$kind.$format" "$long/$kind.$format" || fail "$kind: .$format on a long path differs"
  wine "$tool" import "$(long_path "$long/$kind.$format")" "$(long_path "$long/назад/$kind")" --kind "$kind" ||
    fail "$kind: import of .$format from a long path failed"
  cmp -s "$work/linux/$kind" "$long/назад/$kind" || fail "$kind: .$format on a long path imports back to other bytes"
done
[ "$failures" = 0 ] || exit 1
echo "test-windows: resaved, exported and imported back alike on a long path"

echo "test-windows: Russian in a console, whatever its code page"
# In a pseudo-terminal Wine gives a program a console in the code page of
# its locale (437 here, 866 in a Russian one), and shows on the terminal, as
# UTF-8 again, what reaches the console; UTF-8 written to the console as
# bytes would read as other letters.
console_text() { { script -qc "$*" /dev/null || true; } | sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' | tr -d '\r'; }
console_text wine "$tool" --help | has -xF 'использование: orvanel-dat КОМАНДА ...' ||
  fail "orvanel-dat.exe --help reads wrong in a console"
console_text wine "$tool" resave Z:/nonexistent/npcname-e.dat "$(windows_path "$work/x.dat")" |
  has -xF 'Z:/nonexistent/npcname-e.dat: нет такого файла.' || fail "an error of orvanel-dat.exe reads wrong in a console"
# The console's own test: a text written in pieces reads back from the screen.
(cd build-windows/tests && script -qec "wine core_tests.exe --gtest_filter='WindowsConsoleTest.*' \
  --gtest_output=xml:$(windows_path "$work/console.xml")" /dev/null >/dev/null) || fail "the console test failed"
has 'name="RussianWrittenInPiecesReadsBackFromTheConsole"[^>]*result="completed"' "$work/console.xml" ||
  fail "the console test did not run in a console"
[ "$failures" = 0 ] || exit 1

echo "test-windows: what the installer holds"
# A table of the installer; one with a column of files (Icon) writes them
# into a folder of its name where it runs.
table() { (cd "$work" && msiinfo export "$root/$msi" "$1") | tr -d '\r'; }
tab=$'\t'
table Icon | has "^OrvanelDatEditor.ico$tab" || fail "the installer holds no icon"
for property in "ARPPRODUCTICON${tab}OrvanelDatEditor.ico" "Manufacturer$tab$publisher" "ProductVersion$tab$version"; do
  table Property | has -xF "$property" || fail "the installer lacks the property ${property/$tab/=}"
done
# A rebuild of the same version replaces what is installed: the upper bound
# of the versions it replaces is its own, included (0x200).
table Upgrade | has -E "^\{[0-9A-F-]+\}$tab$tab$version$tab${tab}513$tab${tab}WIX_UPGRADE_DETECTED$" ||
  fail "the installer's upgrade rule leaves out its own version"
table Shortcut | has -F "${tab}Редактор таблиц игры$tab" || fail "the Start-menu entry has no Russian description"
# "Open with" for both extensions, which stay with their default programs.
for extension in .dat .htm; do
  table Registry | has -F "${tab}Software\\Classes\\$extension\\OpenWithProgids${tab}OrvanelDatEditor.Table$tab" ||
    fail "the installer adds no \"Open with\" for $extension"
  table Registry | has -E "${tab}Software\\\\Classes\\\\\\$extension$tab" && fail "the installer takes $extension over"
done
[ "$failures" = 0 ] || exit 1

echo "test-windows: the installer under Wine"
installed="$WINEPREFIX/drive_c/Program Files/Orvanel Dat Editor/orvanel-dat.exe"
wine msiexec /i "$(windows_path "$root/$msi")" /qn
[ -e "$installed" ] || { echo "test-windows: the installer put no orvanel-dat.exe into Program Files"; exit 1; }
cmp -s "$installed" "$tool" || { echo "test-windows: the installed orvanel-dat.exe is not the one built"; exit 1; }
wine "$installed" --version
installed_editor="$WINEPREFIX/drive_c/Program Files/Orvanel Dat Editor/orvanel-dat-editor.exe"
# Wine puts the entry into the user's Start menu though the installer is
# for every user; Windows into that of all users.
links=$(find "$WINEPREFIX/drive_c" -path '*/Start Menu/Programs/Orvanel Dat Editor.lnk')
[ -n "$links" ] || { echo "test-windows: the installer made no Start-menu entry for the editor"; exit 1; }
python3 -c 'import sys; sys.exit("Редактор таблиц игры".encode("utf-16-le") not in open(sys.argv[1], "rb").read())' \
  "$links" || fail "the Start-menu entry lost its Russian description"
# The Uninstall keys of "Programs and Features" that name the product, and
# a value of one of them.
entries() {
  wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null | tr -d '\r' |
    awk '/^HKEY_/ { key = $0 } /DisplayName.*REG_SZ.*Orvanel Dat Editor$/ { print key }'
}
entry_value() { { wine reg query "$1" /v "$2" 2>/dev/null || true; } | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"; }
entry=$(entries)
[ "$(printf '%s' "$entry" | grep -c .)" = 1 ] || fail "not one entry in Programs and Features: $entry"
[ "$(entry_value "$entry" Publisher)" = "$publisher" ] || fail "Programs and Features names no publisher"
# The product's icon, which Programs and Features shows, as the installer
# registered and copied it.
icon=$(wine reg query 'HKLM\Software\Classes\Installer\Products' /s 2>/dev/null | tr -d '\r' |
  awk '$1 == "ProductIcon" && !found { sub(/^ *ProductIcon *REG_SZ */, ""); print; found = 1 }')
[ -n "$icon" ] && [ -s "$WINEPREFIX/drive_c/$(printf '%s' "${icon#?:\\}" | tr '\\' /)" ] ||
  fail "Programs and Features shows no icon: ${icon:-none}"
wine reg query 'HKLM\Software\Classes\.dat\OpenWithProgids' 2>/dev/null | has OrvanelDatEditor.Table ||
  fail "no \"Open with\" for .dat after the install"
[ "$failures" = 0 ] || exit 1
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
# A rebuild of the same version differs in its product and package codes:
# installed over the first, it replaces it.
rebuild=$work/rebuild.msi
cp "$msi" "$rebuild"
new_code() { python3 -c 'import uuid; print("{%s}" % str(uuid.uuid4()).upper())'; }
rebuild_code=$(new_code)
msibuild "$rebuild" -q "UPDATE \`Property\` SET \`Value\` = '$rebuild_code' WHERE \`Property\` = 'ProductCode'" \
  -s "Orvanel Dat Editor" "$publisher" "x64;1049" "$(new_code)"
wine msiexec /i "$(windows_path "$rebuild")" /qn
entry=$(entries)
[ "$entry" = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$rebuild_code" ] ||
  { echo "test-windows: a rebuild of the same version did not replace the installed one:" $entry; exit 1; }
[ -e "$installed" ] && [ -e "$installed_editor" ] || { echo "test-windows: the rebuild lost the programs"; exit 1; }
echo "test-windows: a rebuild of the same version replaces the installed one"
wine msiexec /x "$(windows_path "$rebuild")" /qn
[ -z "$(entries)" ] || { echo "test-windows: uninstalling left an entry in Programs and Features"; exit 1; }
[ ! -e "$installed" ] || { echo "test-windows: uninstalling left orvanel-dat.exe behind"; exit 1; }
[ ! -e "$installed_editor" ] || { echo "test-windows: uninstalling left the editor behind"; exit 1; }
