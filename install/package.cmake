# `cpack -G DEB` in the build folder builds orvanel-dat-editor_VERSION_ARCH.deb:
# stripped binaries, dependencies from dpkg-shlibdeps, and the debug symbols
# in a -dbgsym package of their own.
set(CPACK_PACKAGE_NAME orvanel-dat-editor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Orvanel Dat Editor developers")
set(CPACK_PACKAGE_CONTACT "The Orvanel Dat Editor developers <dev@orvanel.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor of the client data tables of the game Orvanel")
set(CPACK_PACKAGE_DESCRIPTION "Opens one of the game client's binary tables (item, skill, NPC and action
names, system messages and strings, skill groups, the word filter, the
monster list) into a grid, lets the user edit it and saves it back byte
for byte where nothing was changed. Tables are exported to and imported
from spreadsheets. The package also holds orvanel-dat, a command-line
tool for scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The Debian generator splits the debug symbols off into the -dbgsym
# package and strips the binaries it packs; stripping before it would leave
# no symbols to split.
set(CPACK_STRIP_FILES OFF)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://orvanel.example.org/dat-editor")
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
# Qt's own plugins for the screen are loaded at run time, not linked; so
# are the dictionaries of the grid's spelling marks (without them nothing
# is marked). libhunspell itself comes in through dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-qpa-plugins, hunspell-ru, hunspell-en-us")

include(CPack)
