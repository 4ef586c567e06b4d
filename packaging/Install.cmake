# Tolvane installed as a Linux desktop program (cmake --install), and its Debian package (cpack -G DEB):
#   <prefix>/bin/tolvane, quillon, sorvik
#   <prefix>/share/tolvane/             the program folder (sys::programFolder): language files, definition
#                                       script, program tables, pictures, the shipped Tolvane.ini
#   <prefix>/share/applications/tolvane.desktop and the icon in <prefix>/share/icons/hicolor
#   /etc/tolvane/Tolvane.ini            the package's conffile, the administrator's settings (component
#                                       settings: in the package only, never in a plain install)
# Sorvik and Quillon have no menu entry: Tolvane starts the designer, and Sorvik is an administrator's tool.
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME program)

install(TARGETS tolvane quillon sorvik RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Every program-folder file but the table seeds, which the build turns into programtables.sqlite.
file(GLOB program_files LIST_DIRECTORIES false ${CMAKE_SOURCE_DIR}/programfolder/*)
list(FILTER program_files EXCLUDE REGEX "/(Function\\.txt|ACCHART\\.txt|\\.keep)$")
install(FILES ${program_files} ${TOLVANE_PROGRAM_FOLDER}/programtables.sqlite
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tolvane)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/tolvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/programfolder/tolvane.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES ${CMAKE_SOURCE_DIR}/programfolder/Tolvane.ini DESTINATION /etc/tolvane
        COMPONENT settings EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolvane)
set(CPACK_PACKAGE_VENDOR Tolvane)
set(CPACK_PACKAGE_CONTACT "Tolvane developers <tolvane@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Trading accounts of a small firm: sales, purchases, stock and reports")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL program settings)
set(CPACK_DEBIAN_PACKAGE_NAME tolvane)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries as dpkg-shlibdeps finds them, and what the program loads without linking it: the
# Chinese fonts, Qt's own translations, the picture formats of the stock photos.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk, qt6-translations-l10n, qt6-image-formats-plugins")
file(WRITE ${CMAKE_BINARY_DIR}/packaging/conffiles "/etc/tolvane/Tolvane.ini\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/packaging/conffiles)
include(CPack)
