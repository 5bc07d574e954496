# Cross-building for 64-bit Windows with Debian's mingw-w64 (the POSIX
# threads flavour, which std::thread needs). ORVANEL_WINDOWS_PREFIX names
# the folder the cross-built libraries were installed into; tests and
# gtest's discovery run the programs under wine64.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${triplet}-windres)

# Given as -DORVANEL_WINDOWS_PREFIX=... or in the environment; kept in the
# environment too, since CMake reads this file again where the cache is not
# yet seen.
if(ORVANEL_WINDOWS_PREFIX)
  set(ENV{ORVANEL_WINDOWS_PREFIX} "${ORVANEL_WINDOWS_PREFIX}")
else()
  set(ORVANEL_WINDOWS_PREFIX "$ENV{ORVANEL_WINDOWS_PREFIX}")
endif()
# ORVANEL_WINDOWS_QT names the folder of the cross-built Qt and the
# editor's other libraries, when the editor is built; Qt's tools are the
# machine's own.
if(ORVANEL_WINDOWS_QT)
  set(ENV{ORVANEL_WINDOWS_QT} "${ORVANEL_WINDOWS_QT}")
else()
  set(ORVANEL_WINDOWS_QT "$ENV{ORVANEL_WINDOWS_QT}")
endif()
set(CMAKE_FIND_ROOT_PATH ${ORVANEL_WINDOWS_PREFIX} ${ORVANEL_WINDOWS_QT} /usr/${triplet})
if(ORVANEL_WINDOWS_QT)
  set(QT_HOST_PATH /usr)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The libraries are static: pkg-config adds what they need in turn.
set(ENV{PKG_CONFIG_LIBDIR} "${ORVANEL_WINDOWS_PREFIX}/lib/pkgconfig:${ORVANEL_WINDOWS_QT}/lib/pkgconfig:/usr/${triplet}/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(PKG_CONFIG_ARGN --static)
# How a program links the compiler's runtime is the project's choice
# (cmake/windows.cmake): the tool is one .exe, the editor shares the
# runtime DLLs with Qt's.

set(CMAKE_CROSSCOMPILING_EMULATOR wine)  # Debian's wine runs 64-bit programs with wine64
