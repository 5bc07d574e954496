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
set(CMAKE_FIND_ROOT_PATH ${ORVANEL_WINDOWS_PREFIX} /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The libraries are static: pkg-config adds what they need in turn.
set(ENV{PKG_CONFIG_LIBDIR} "${ORVANEL_WINDOWS_PREFIX}/lib/pkgconfig:/usr/${triplet}/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(PKG_CONFIG_ARGN --static)
# One .exe that needs only the system's DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_CROSSCOMPILING_EMULATOR wine)  # Debian's wine runs 64-bit programs with wine64
