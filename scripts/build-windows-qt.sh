# Sourced by scripts/build-windows.sh: the editor's libraries for Windows,
# cross-built from Debian's source packages into their own cache folder:
# Qt 6 (qtbase, qtshadertools, qtmultimedia) as DLLs, built with the host
# tools of the machine's qt6-base-dev (QT_HOST_PATH=/usr), and libopenmpt.
# The folder holds the key of what was built in it (the versions, the
# compiler, the toolchain file and the functions that build them, not the
# rest of the scripts), so that Qt is built again only when it has to be;
# its name stays the same, as Qt's CMake files name it.
# Uses fetch_source, windows_cmake, $cache, $root, $triplet, $jobs of
# build-windows.sh; sets gui_prefix.

gui_packages=(qt6-base qt6-shadertools qt6-multimedia libopenmpt)
gui_host_packages=(qt6-base-dev qt6-shadertools-dev qt6-shader-baker qt6-translations-l10n python3)

# The key and folder of the editor's libraries; fetches their sources.
gui_prefix_for_sources() {
  local package key
  declare -gA gui_sources=()
  key="gui $($triplet-g++-posix -dumpfullversion 2>/dev/null || $triplet-g++-posix -dumpversion)"
  key+=" host-qt=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null)"
  for package in "${gui_packages[@]}"; do
    fetch_source "$package" || return 3
    gui_sources[$package]=$fetched_dir
    key+=" $package=$fetched_version"
  done
  key+=" $({ cat "$root/cmake/mingw-w64.cmake"; declare -f windows_configure windows_build_install windows_cmake \
    gui_cmake build_qtbase mixed_case_links build_qtmultimedia build_libopenmpt build_gui_libraries; } |
    sha1sum | cut -c1-8)"
  gui_key=$key
  gui_prefix=$cache/gui
}

gui_libraries_built() { [ "$(cat "$gui_prefix/.built" 2>/dev/null)" = "$gui_key" ]; }

# Configures, builds and installs one Qt module or library with CMake.
gui_cmake() {  # source build-dir [cmake options]
  local source=$1 build=$2
  shift 2
  windows_cmake "$gui_prefix" "$source" "$build" -DORVANEL_WINDOWS_QT="$gui_prefix" \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF -DQT_BUILD_MANUAL_TESTS=OFF "$@"
}

# qtbase: Core, Gui, Widgets, Network (Multimedia needs it), Concurrent,
# Test, OpenGL (the Windows platform plugin needs it), the Windows and the
# offscreen platform plugins, the Windows styles. Tablet events are off, as
# Debian's source lacks the wintab headers; the image codecs the editor
# does not use are off; zlib, libpng, FreeType and HarfBuzz are Qt's own.
build_qtbase() {
  gui_cmake "${gui_sources[qt6-base]}" "$gui_prefix/work/qtbase" -DBUILD_SHARED_LIBS=ON \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_concurrent=ON -DFEATURE_testlib=ON -DFEATURE_network=ON \
    -DFEATURE_openssl=OFF -DFEATURE_zstd=OFF -DFEATURE_brotli=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_freetype=OFF \
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF \
    -DFEATURE_sql_sqlite=OFF -DFEATURE_androiddeployqt=OFF -DFEATURE_designer=OFF
}

# Debian's mingw-w64 headers are named in lower case; Qt Multimedia
# includes some in mixed case, and one of Qt's own as "QUrl.h", which only
# a file system that ignores case finds. Links of those names in a folder
# of their own make them found here too.
mixed_case_links() {
  local dir=$gui_prefix/mixed-case/include name
  mkdir -p "$dir"
  for name in Dbt.h Functiondiscoverykeys_devpkey.h InitGuid.h Mferror.h Mfidl.h Mfreadwrite.h Wmcodecdsp.h; do
    ln -sf "/usr/$triplet/include/$(printf '%s' "$name" | tr '[:upper:]' '[:lower:]')" "$dir/$name"
  done
  ln -sf "$gui_prefix/include/QtCore/qurl.h" "$dir/QUrl.h"
}

# Qt Multimedia with its Windows Media Foundation backend (a plugin).
build_qtmultimedia() {
  local lib=/usr/$triplet/lib wmf=() name
  for name in STRMIIDS:strmiids AMSTRMID:amstrmid DMOGUIDS:dmoguids UUID:uuid MSDMO:msdmo OLE32:ole32 \
    OLEAUT32:oleaut32 MF:mf MFUUID:mfuuid MFPLAT:mfplat MFCORE:mfcore PROPSYS:propsys; do
    wmf+=("-DWMF_${name%%:*}_LIBRARY=$lib/lib${name#*:}.a")
  done
  mixed_case_links
  gui_cmake "${gui_sources[qt6-multimedia]}" "$gui_prefix/work/qtmultimedia" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake "${wmf[@]}" -DFEATURE_spatialaudio=OFF \
    -DFEATURE_ffmpeg=OFF -DCMAKE_CXX_FLAGS="-I$gui_prefix/mixed-case/include"
}

# libopenmpt, the library alone, static, with none of its optional codecs.
build_libopenmpt() {
  local source=${gui_sources[libopenmpt]} work=$gui_prefix/work/libopenmpt
  mkdir -p "$work"
  (cd "$work" && nice "$source/configure" --host=$triplet CC=$triplet-gcc-posix CXX=$triplet-g++-posix \
    CFLAGS=-O2 CXXFLAGS=-O2 \
    --prefix="$gui_prefix" --disable-shared --enable-static --disable-openmpt123 --disable-examples --disable-tests \
    --disable-doxygen-doc --without-zlib --without-mpg123 --without-ogg --without-vorbis --without-vorbisfile \
    --without-portaudio --without-portaudiocpp --without-pulseaudio --without-sndfile --without-flac \
    >"$work.log" 2>&1) || { tail -20 "$work.log"; return 1; }
  local no_autotools=(ACLOCAL=: AUTOCONF=: AUTOMAKE=: AUTOHEADER=:)
  nice make -C "$work" -j"$jobs" "${no_autotools[@]}" >>"$work.log" 2>&1 &&
    make -C "$work" install "${no_autotools[@]}" >>"$work.log" 2>&1 ||
    { tail -20 "$work.log"; return 1; }
}

build_gui_libraries() {
  gui_prefix_for_sources || return 3
  gui_libraries_built && return 0
  echo "build-windows: cross-building $gui_key into $gui_prefix"
  rm -rf "$gui_prefix" && mkdir -p "$gui_prefix"
  build_qtbase
  gui_cmake "${gui_sources[qt6-shadertools]}" "$gui_prefix/work/qtshadertools" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  build_qtmultimedia
  build_libopenmpt
  rm -rf "$gui_prefix/work" "$gui_prefix/mixed-case"
  printf '%s\n' "$gui_key" >"$gui_prefix/.built"
}
