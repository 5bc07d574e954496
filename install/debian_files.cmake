# Puts the files that only the Debian package holds into CPack's staging
# folder: the Debian changelog and the lintian overrides. CPack runs this
# (CPACK_INSTALL_SCRIPTS) after the project's own install, with DESTDIR
# naming the staging folder, which file(INSTALL) honours; `cmake --install`
# into a folder never runs it. The CPACK_ORVANEL_* paths are set in
# install/CMakeLists.txt.
set(prefix "${CPACK_PACKAGING_INSTALL_PREFIX}")
file(INSTALL "${CPACK_ORVANEL_CHANGELOG}" DESTINATION "${prefix}/share/doc/orvanel-dat-editor")
file(INSTALL "${CPACK_ORVANEL_LINTIAN_OVERRIDES}" DESTINATION "${prefix}/share/lintian/overrides"
     RENAME orvanel-dat-editor)
