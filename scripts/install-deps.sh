#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# Usage: scripts/install-deps.sh [build|test|bench|package|screenshot|fresh]
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev fonts-dejavu-core qt6-translations-l10n
  qt6-multimedia-dev libopenmpt-dev libminizip-dev
  zlib1g-dev  # deflate of the .xlsx parts we write
  libexpat1-dev  # streaming XML reader for the parts of .xlsx workbooks
  libgettextpo-dev  # reads and writes the PO files translators work in
  nlohmann-json3-dev  # JSON Lines of the command-line tool
  gettext  # msgfmt compiles the English catalogue of the shown texts (po/en.po)
  libhunspell-dev hunspell-ru hunspell-en-us  # the grid's spelling marks and their dictionaries
)
if [ "${1:-build}" = test ]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev)
  # The CI's sanitizer build, fuzz targets (libFuzzer) and format check;
  # llvm for llvm-symbolizer, which clang only recommends and without which
  # a sanitizer writes warnings into the output the tests read.
  packages+=(clang libclang-rt-dev llvm clang-format clang-tidy git)
  # msginit, msgfilter and msgmerge for the translation round trip (gettext
  # itself is a build dependency).
  # The package and its checks: the .deb (cpack, dpkg-shlibdeps), lintian,
  # the desktop entry, AppStream metadata, MIME type, man pages, completion.
  packages+=(dpkg-dev fakeroot lintian file desktop-file-utils appstream shared-mime-info man-db groff-base zsh
    bash-completion)
fi
if [ "${1:-build}" = package ]; then
  packages+=(dpkg-dev fakeroot lintian file)  # cpack -G DEB finds the binaries with file
fi
if [ "${1:-build}" = fresh ]; then
  # scripts/check-fresh-machine.sh: the clean root, and the X server whose
  # window tree shows that the editor started there.
  packages=(debootstrap git xvfb x11-utils)
fi
if [ "${1:-build}" = screenshot ]; then
  # scripts/screenshot.sh: a virtual X server (xvfb-run needs xauth, only
  # recommended), a window manager, the capture and the keys.
  packages+=(xvfb xauth openbox imagemagick xdotool x11-utils)
fi
if [ "${1:-build}" = bench ]; then
  packages+=(libbenchmark-dev hyperfine time)  # bench/compare.sh: timings and peak memory
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -o DPkg::Lock::Timeout=600 -qq
"${as_root[@]}" apt-get install -o DPkg::Lock::Timeout=600 -y -qq --no-install-recommends "${missing[@]}"
