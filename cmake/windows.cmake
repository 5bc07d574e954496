# The Windows programs: their resources (manifest, icon, version) and how
# they take the compiler's runtime. Included by the top CMakeLists.txt when
# building for Windows.

# The publisher named in the programs' version and by the installer, as in
# the .deb and the AppStream metadata; kept in the cache, where
# scripts/build-windows.sh reads it for the installer.
set(ORVANEL_PUBLISHER "The Orvanel Dat Editor developers" CACHE INTERNAL "The programs' publisher")

# The icon, made of install/icons' images.
set(ORVANEL_WINDOWS_ICON ${PROJECT_BINARY_DIR}/orvanel.ico)
set(orvanel_icon_images)
foreach(size 16 32 48 64 128 256)
  list(APPEND orvanel_icon_images ${PROJECT_SOURCE_DIR}/install/icons/${size}x${size}.png)
endforeach()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(OUTPUT ${ORVANEL_WINDOWS_ICON}
                   COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/install/windows/make_icon.py
                           ${ORVANEL_WINDOWS_ICON} ${orvanel_icon_images}
                   DEPENDS ${PROJECT_SOURCE_DIR}/install/windows/make_icon.py ${orvanel_icon_images}
                   COMMENT "Making the programs' icon")
add_custom_target(orvanel_windows_icon DEPENDS ${ORVANEL_WINDOWS_ICON})

# orvanel_windows_program(TARGET DESCRIPTION): the manifest (UTF-8 code
# page, long paths), the icon and the version resources of TARGET, whose
# Properties show DESCRIPTION.
function(orvanel_windows_program target description)
  set(ORVANEL_RC_NAME ${target})
  set(ORVANEL_RC_DESCRIPTION "${description}")
  set(ORVANEL_RC_MANIFEST ${PROJECT_SOURCE_DIR}/install/windows/program.manifest)
  set(ORVANEL_RC_ICON ${ORVANEL_WINDOWS_ICON})
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/install/windows/program.rc.in ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${ORVANEL_RC_MANIFEST};${ORVANEL_WINDOWS_ICON}")
  target_sources(${target} PRIVATE ${rc})
  add_dependencies(${target} orvanel_windows_icon)
endfunction()

# orvanel_windows_static_runtime(TARGET): TARGET carries the compiler's
# runtime in itself, one .exe that needs only Windows' own DLLs. A program
# that uses the Qt DLLs does not: it shares the runtime DLLs they import, so
# that its process holds one C++ runtime.
function(orvanel_windows_static_runtime target)
  if(MINGW)
    target_link_options(${target} PRIVATE -static)
  endif()
endfunction()

# The cross-built Qt has no zstd (scripts/build-windows-qt.sh); the
# machine's own rcc, which makes the resources, would compress large files
# with it, which that Qt cannot read back.
if(ORVANEL_WINDOWS_QT)
  set(CMAKE_AUTORCC_OPTIONS --no-zstd)
endif()
