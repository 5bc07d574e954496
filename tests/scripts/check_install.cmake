cmake_minimum_required(VERSION 3.21)
# Installs the build into a fresh prefix and checks that the editor, the
# command-line tool, the desktop entry and the icon are where they belong,
# and that the files of the Debian package alone are not.
# Run with -DBUILD_DIR=... -DPREFIX=...
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
foreach(file bin/orvanel-dat-editor bin/orvanel-dat share/applications/orvanel-dat-editor.desktop
             share/icons/hicolor/32x32/apps/orvanel-dat-editor.png)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
# What only the Debian package holds stays out of a folder.
foreach(file share/lintian share/doc/orvanel-dat-editor/changelog.Debian.gz)
  if(EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "a folder install holds a file of the Debian package alone: ${file}")
  endif()
endforeach()
file(STRINGS "${PREFIX}/share/applications/orvanel-dat-editor.desktop" entry)
foreach(line "Exec=orvanel-dat-editor %f" "Icon=orvanel-dat-editor" "Type=Application")
  if(NOT line IN_LIST entry)
    message(FATAL_ERROR "the desktop entry lacks ${line}")
  endif()
endforeach()
# Where desktop-file-utils is installed, the entry must pass its check too.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${PREFIX}/share/applications/orvanel-dat-editor.desktop"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the desktop entry is not valid:\n${out}")
  endif()
endif()
file(REMOVE_RECURSE "${PREFIX}")
