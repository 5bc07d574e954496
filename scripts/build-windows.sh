#!/usr/bin/env bash
# Cross-builds the Windows programs on Debian: mingw-w64 for the compiler,
# the libraries from Debian's source packages, wine64 to run what was built.
# Usage: scripts/build-windows.sh [--cli-only] [--tests] [--skipped-note FILE] OUT
#   --cli-only  only orvanel-dat.exe and its installer (no Qt, no editor)
#   --tests     also the test programs, in build-windows/ of the clone, and
#               the tools that run them
#   --skipped-note FILE  when a source package cannot be fetched, FILE gets
#               the line that says which and why
# OUT gets orvanel-dat.exe, orvanel-dat-editor.exe with the Qt DLLs and
# plugins it needs beside it, and OrvanelDatEditor.msi, which installs both.
# The sources and the built libraries are kept in a cache folder outside the
# clone ($ORVANEL_WINDOWS_CACHE, else ~/.cache/orvanel-windows), one folder
# for each set of versions, which later runs reuse. Source packages are
# fetched through a private apt configuration whose deb-src lines name the
# machine's own archives; the machine's sources are left as they are.
# Every tool it or the tests run is installed from the machine's archive
# first; one that cannot be is a failure (exit status 1), with one line that
# names it. A source package that cannot be fetched stops the script with
# one line that names it and says why (exit status 3): the one case in which
# the Windows checks are skipped.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

cli_only=0 tests=0 out= skipped_note=
while [ $# -gt 0 ]; do
  case $1 in
    --cli-only) cli_only=1 ;;
    --tests) tests=1 ;;
    --skipped-note) skipped_note=${2:?--skipped-note needs a file}; shift ;;
    -*) echo "build-windows: unknown option $1" >&2; exit 2 ;;
    *) out=$1 ;;
  esac
  shift
done
[ -n "$out" ] || { echo "usage: scripts/build-windows.sh [--cli-only] [--tests] [--skipped-note FILE] OUT" >&2; exit 2; }
out=$(realpath -m "$out")
[ -z "$skipped_note" ] || skipped_note=$(realpath -m "$skipped_note")
jobs=${ORVANEL_JOBS:-$(nproc)}
cache=${ORVANEL_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orvanel-windows}
triplet=x86_64-w64-mingw32
mkdir -p "$cache"
# One run at a time uses the cache; another waits for it.
exec 9>"$cache/.lock"
flock 9

as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)

# ---- tools from the machine's own archive ----
# Each tool as PACKAGE:COMMAND, the command the scripts run from it (- when
# the package gives headers or libraries only). Every one is named: a
# command that only a recommended package brings is never assumed.
tools=(g++-mingw-w64-x86-64-posix:$triplet-g++-posix binutils-mingw-w64-x86-64:$triplet-objdump
  binutils-mingw-w64-x86-64:$triplet-windres
  libz-mingw-w64-dev:- mingw-w64-tools:- dpkg-dev:dpkg-source cmake:cmake ninja-build:ninja pkg-config:pkg-config
  make:make xz-utils:xz wixl:wixl msitools:msibuild msitools:msiinfo python3:python3)
# What runs the tests: wine, wineboot, wineserver and msiexec are in the
# package wine, which wine64 only recommends; xvfb-run needs xauth, which
# xvfb only recommends; script gives the programs a console.
test_tools=(wine64:- wine:wine wine:wineboot wine:wineserver wine:msiexec xvfb:xvfb-run xauth:xauth
  x11-utils:xwininfo binutils:strings bsdutils:script)

install_tools() {
  local wanted=("${tools[@]}") missing=() tool p
  [ "$cli_only" = 1 ] || for p in "${gui_host_packages[@]}"; do wanted+=("$p:-"); done
  [ "$tests" = 1 ] && wanted+=("${test_tools[@]}")
  for tool in "${wanted[@]}"; do
    p=${tool%%:*}
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)
    if [ ${#as_root[@]} -gt 0 ] && ! command -v sudo >/dev/null; then
      echo "build-windows: the command sudo is missing, needed to install ${missing[*]}" >&2
      exit 1
    fi
    echo "build-windows: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    if ! { "${as_root[@]}" apt-get update -o DPkg::Lock::Timeout=600 -qq &&
      "${as_root[@]}" apt-get install -o DPkg::Lock::Timeout=600 -y -qq --no-install-recommends "${missing[@]}" >/dev/null; }; then
      echo "build-windows: the Debian packages ${missing[*]} cannot be installed" >&2
      exit 1
    fi
  fi
  for tool in "${wanted[@]}"; do
    [ "${tool#*:}" = - ] || command -v "${tool#*:}" >/dev/null ||
      { echo "build-windows: the command ${tool#*:} is missing (package ${tool%%:*})" >&2; exit 1; }
  done
}

# ---- source packages through a private apt configuration ----
apt_dir=$cache/apt
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=$(id -un)")

# deb-src lines for every archive the machine's deb lines name, in both the
# one-line and the deb822 forms; refreshed at most once a day.
private_apt() {
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list 2>/dev/null >"$apt_dir/sources.list" || true
  local file
  for file in /etc/apt/sources.list.d/*.list; do
    [ -e "$file" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$file" >>"$apt_dir/sources.list"
  done
  rm -f "$apt_dir/sources.list.d/"*
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -e "$file" ] && sed 's/^Types:.*/Types: deb-src/' "$file" >"$apt_dir/sources.list.d/$(basename "$file")"
  done
  if [ -z "$(find "$apt_dir/lists" -maxdepth 1 -name '*Sources*' -mmin -1440 2>/dev/null | head -1)" ]; then
    apt-get "${apt_options[@]}" update -qq 2>&1 | grep -v '^W: Download is performed unsandboxed' || true
  fi
}

# The versions of a source package the indexes offer, newest first.
source_versions() {
  apt-cache "${apt_options[@]}" showsrc "$1" 2>/dev/null | awk -v p="$1" '/^Package:/{ok=$2==p} ok&&/^Version:/{print $2}' |
    sort -u | sort -r -V
}

# Fetches and unpacks a source package into $cache/src, trying each version
# the indexes offer (a mirror may hold the files of an older one only); sets
# fetched_dir and fetched_version. Says why in one line when none comes.
fetch_source() {
  local package=$1 version dir reason=
  mkdir -p "$cache/src"
  for version in $(source_versions "$package"); do
    dir=$cache/src/$package-$version
    if [ -e "$dir/.unpacked" ]; then
      fetched_dir=$(cat "$dir/.unpacked") fetched_version=$version
      return 0
    fi
    rm -rf "$dir" && mkdir -p "$dir"
    if reason=$(cd "$dir" && apt-get "${apt_options[@]}" source -qq "$package=$version" 2>&1 >/dev/null); then
      fetched_dir=$(find "$dir" -mindepth 1 -maxdepth 1 -type d | head -1)
      echo "$fetched_dir" >"$dir/.unpacked"
      fetched_version=$version
      return 0
    fi
    rm -rf "$dir"
  done
  reason=$(printf '%s\n' "$reason" | grep -m1 -E '^E:|404|Unable' || echo "no version in the deb-src indexes")
  reason="the Debian source package $package cannot be fetched: $reason"
  echo "build-windows: $reason"
  [ -z "$skipped_note" ] || printf '%s\n' "$reason" >"$skipped_note"
  return 3
}

# ---- CMake for Windows: the libraries, Qt and the project alike ----
# Configures SOURCE into BUILD with the toolchain file, Release, for
# libraries found in and installed into PREFIX; what CMake says goes into
# BUILD/configure.log, shown when it fails.
windows_configure() {  # prefix source build [cmake options]
  local prefix=$1 source=$2 build=$3
  shift 3
  mkdir -p "$build"
  cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DORVANEL_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$build/configure.log" 2>&1 || { tail -60 "$build/configure.log"; return 1; }
}
# Builds and installs what BUILD was configured for; the first errors of
# BUILD/build.log are shown when it fails.
windows_build_install() {  # build
  nice cmake --build "$1" --parallel "$jobs" >"$1/build.log" 2>&1 && cmake --install "$1" >>"$1/build.log" 2>&1 ||
    { grep -m5 -B2 -A8 'error' "$1/build.log" || tail -40 "$1/build.log"; return 1; }
}
windows_cmake() {  # prefix source build [cmake options]
  windows_configure "$@"
  windows_build_install "$3"
}

# ---- the libraries, cross-built into one prefix per set of versions ----
build_minizip() {  # from zlib's contrib/minizip, as Debian's minizip package is built
  local source=$1/contrib/minizip work=$prefix/work/minizip version
  version=$(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' "$1/zlib.h")
  mkdir -p "$work" "$prefix/include/minizip" "$prefix/lib/pkgconfig"
  local file objects=()
  for file in ioapi unzip zip iowin32; do
    nice $triplet-gcc-posix -O2 -c "$source/$file.c" -o "$work/$file.o" -I/usr/$triplet/include
    objects+=("$work/$file.o")
  done
  rm -f "$prefix/lib/libminizip.a"
  $triplet-ar rcs "$prefix/lib/libminizip.a" "${objects[@]}"
  cp "$source"/{ioapi,unzip,zip,iowin32,crypt}.h "$prefix/include/minizip/"
  # zlib of Debian's libz-mingw-w64-dev, its static library alone: beside
  # its DLL's import library CMake would link the DLL.
  cp /usr/$triplet/include/{zlib,zconf}.h "$prefix/include/"
  cp /usr/$triplet/lib/libz.a "$prefix/lib/"
  mkdir -p "$prefix/lib/pkgconfig"
  printf 'Name: zlib\nDescription: zlib compression library\nVersion: %s\nLibs: -L%s -lz\nCflags: -I%s\n' \
    "$(pkg-config --modversion "/usr/$triplet/lib/pkgconfig/zlib.pc")" "$prefix/lib" "$prefix/include" \
    >"$prefix/lib/pkgconfig/zlib.pc"
  sed -e "s|@prefix@|$prefix|; s|@exec_prefix@|\${prefix}|; s|@libdir@|\${prefix}/lib|" \
    -e "s|@includedir@|\${prefix}/include|; s|@PACKAGE_VERSION@|$version|; s|^Requires:.*|Requires.private: zlib|" \
    "$source/minizip.pc.in" >"$prefix/lib/pkgconfig/minizip.pc"
}

# libgettextpo alone, from gettext's tools: configured for the tools, built
# in its own folder. Debian's patches leave the autotools files newer than
# what they generate; they are not made again.
build_gettextpo() {
  local work=$prefix/work/gettext no_autotools=(ACLOCAL=: AUTOCONF=: AUTOMAKE=: AUTOHEADER=: MAKEINFO=:)
  mkdir -p "$work"
  (cd "$work" && nice "$1/gettext-tools/configure" --host=$triplet CC=$triplet-gcc-posix CXX=$triplet-g++-posix \
    --prefix="$prefix" --disable-shared --enable-static --disable-nls --disable-java --disable-csharp \
    --disable-openmp --disable-curses --without-emacs --without-git --without-cvs --without-bzip2 --without-xz \
    --disable-acl --disable-libasprintf >"$work.log" 2>&1) || { tail -20 "$work.log"; return 1; }
  nice make -C "$work/libgettextpo" -j"$jobs" "${no_autotools[@]}" >>"$work.log" 2>&1 &&
    make -C "$work/libgettextpo" install "${no_autotools[@]}" >>"$work.log" 2>&1 || { tail -20 "$work.log"; return 1; }
}

build_libraries() {
  local package names=(expat zlib gettext nlohmann-json3) key
  [ "$tests" = 1 ] && names+=(googletest)
  declare -gA sources=()
  key=$($triplet-g++-posix -dumpfullversion 2>/dev/null || $triplet-g++-posix -dumpversion)
  for package in "${names[@]}"; do
    fetch_source "$package" || return 3
    sources[$package]=$fetched_dir
    key+=" $package=$fetched_version"
  done
  # The way they are built is part of the key: the toolchain file and the
  # functions that build them (not the rest of this script, whose changes
  # leave the libraries as they are).
  key+=" $({ cat "$root/cmake/mingw-w64.cmake"; declare -f windows_configure windows_build_install windows_cmake \
    build_minizip build_gettextpo build_libraries; } | sha1sum | cut -c1-8)"
  prefix=$cache/prefix-$(printf '%s' "$key" | sha1sum | cut -c1-12)
  [ -e "$prefix/.built" ] && return 0
  echo "build-windows: cross-building $key into $prefix"
  rm -rf "$prefix" && mkdir -p "$prefix"
  # Older sets of libraries are not needed again.
  find "$cache" -maxdepth 1 -name 'prefix-*' ! -path "$prefix" -exec rm -rf {} +
  windows_configure "$prefix" "${sources[expat]}/expat" "$prefix/work/expat" -DBUILD_SHARED_LIBS=OFF \
    -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF \
    -DEXPAT_SHARED_LIBS=OFF
  # Debian's patches test "XML_DTD == 1", as its own autotools build defines
  # it; the CMake build defines it empty.
  sed -i 's/^#define XML_DTD$/#define XML_DTD 1/; s/^#define XML_GE$/#define XML_GE 1/' "$prefix/work/expat/expat_config.h"
  windows_build_install "$prefix/work/expat"
  build_minizip "${sources[zlib]}"
  build_gettextpo "${sources[gettext]}"
  windows_cmake "$prefix" "${sources[nlohmann-json3]}" "$prefix/work/nlohmann-json" -DBUILD_SHARED_LIBS=OFF \
    -DJSON_BuildTests=OFF -DJSON_Install=ON
  [ "$tests" = 1 ] && windows_cmake "$prefix" "${sources[googletest]}" "$prefix/work/googletest" \
    -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF
  rm -rf "$prefix/work"
  printf '%s\n' "$key" >"$prefix/.built"
}

# ---- the project ----
build_project() {
  local build=$root/build-windows gui=(-DORVANEL_BUILD_GUI=OFF)
  [ "$cli_only" = 1 ] || gui=(-DORVANEL_BUILD_GUI=ON -DORVANEL_WINDOWS_QT="$gui_prefix")
  rm -f "$build/CMakeCache.txt"  # the libraries' paths may name an older prefix
  windows_configure "$prefix" "$root" "$build" "${gui[@]}" \
    -DORVANEL_BUILD_TESTS=$([ "$tests" = 1 ] && echo ON || echo OFF) -DORVANEL_BUILD_BENCH=OFF
  nice cmake --build "$build" --parallel "$jobs"
  mkdir -p "$out"
  # What an earlier run deployed for the editor goes, so that the installer
  # holds this build's files alone.
  rm -rf "$out/orvanel-dat-editor.exe" "$out"/*.dll "$out/plugins" "$out/translations" "$out/qt.conf"
  cp "$build/orvanel-dat.exe" "$out/"
  $triplet-strip --strip-unneeded "$out/orvanel-dat.exe"  # the debugging symbols of the libraries in it
  [ "$cli_only" = 1 ] || deploy_editor "$build/orvanel-dat-editor.exe" "$out"
}

# The installer of what was built, with the project's version and publisher
# as CMake has them.
build_installer() {
  local build=$root/build-windows version publisher icon msi=$out/OrvanelDatEditor.msi
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
  publisher=$(sed -n 's/^ORVANEL_PUBLISHER:INTERNAL=//p' "$build/CMakeCache.txt")
  # wixl takes the files' sources relative to the folder it runs in.
  icon=$(realpath --relative-to="$out" "$build/orvanel.ico")
  # The editor and every file deployed beside it, as a fragment of its own;
  # an empty one when the tool is built alone.
  editor_fragment "$out" >"$out.editor.wxs"
  # wixl writes the texts in the code page of the language that
  # WINDOWS_LANGUAGE names, 1251 for Russian.
  (cd "$out" && WINDOWS_LANGUAGE=ru wixl -a x64 -D Version="$version" -D Publisher="$publisher" -D ProgramsDir=. \
    -D Icon="$icon" -o "$msi" "$root/install/windows/orvanel.wxs" "$out.editor.wxs")
  rm -f "$out.editor.wxs"
  installer_code_page_and_upgrade "$msi" "$version"
}

# wixl marks the database as of no code page, so that Windows would read its
# Russian texts in the system's own (the shortcut's description was lost);
# msibuild, reading them in 1251 too, marks the database 1251. And wixl's
# MajorUpgrade replaces only older versions: its upgrade row is written
# again with the version itself included (VersionMaxInclusive, 0x200, with
# MigrateFeatures, 1), so that a rebuild of the same version replaces the
# one installed instead of being installed beside it.
installer_code_page_and_upgrade() {  # msi version
  local tables code
  tables=$(mktemp -d)
  printf '\r\n\r\n1251\t_ForceCodepage\r\n' >"$tables/_ForceCodepage.idt"
  code=$(msiinfo export "$1" Property | awk -F'\t' '$1 == "UpgradeCode" { print toupper($2) }' | tr -d '\r')
  WINDOWS_LANGUAGE=ru msibuild "$1" -i "$tables/_ForceCodepage.idt" \
    -q "DELETE FROM \`Upgrade\` WHERE \`ActionProperty\` = 'WIX_UPGRADE_DETECTED'" \
    -q "INSERT INTO \`Upgrade\` (\`UpgradeCode\`, \`VersionMax\`, \`Attributes\`, \`ActionProperty\`)
        VALUES ('$code', '$2', 513, 'WIX_UPGRADE_DETECTED')"
  rm -rf "$tables"
}

# shellcheck source=scripts/build-windows-qt.sh
. "$root/scripts/build-windows-qt.sh"
# shellcheck source=scripts/deploy-windows-editor.sh
. "$root/scripts/deploy-windows-editor.sh"

install_tools
private_apt
build_libraries
[ "$cli_only" = 1 ] || build_gui_libraries
build_project
build_installer
echo "build-windows: built into $out"
