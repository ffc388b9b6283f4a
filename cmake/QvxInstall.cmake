# What a lab installs: the two programs, the catalogue and the documents under
# share/quorvex, the menu entry, the file types with their icons, the metainfo
# and the man pages. Everything readable by every user (0755 folders, 0644 files).

# Installing and packing take the tree as it is built: make install and make deb
# build first, and the install test must not rebuild a tree while it is being edited.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(QVX_FILE_MODE OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(QVX_DIR_MODE OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS quorvex quorvex-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${QVX_BIN_DIR}/BASE DESTINATION ${QVX_DATA_INSTALL_DIR}
        FILE_PERMISSIONS ${QVX_FILE_MODE} DIRECTORY_PERMISSIONS ${QVX_DIR_MODE})
# Every document the build makes beside the program.
install(DIRECTORY ${QVX_BIN_DIR}/ DESTINATION ${QVX_DATA_INSTALL_DIR}
        FILE_PERMISSIONS ${QVX_FILE_MODE} DIRECTORY_PERMISSIONS ${QVX_DIR_MODE}
        FILES_MATCHING PATTERN "*.rtf" PATTERN "BASE" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/data/examples/lan-lab.npr DESTINATION ${QVX_DATA_INSTALL_DIR}/examples
        PERMISSIONS ${QVX_FILE_MODE})
install(FILES ${CMAKE_BINARY_DIR}/screenshots/main-window.png DESTINATION ${QVX_DATA_INSTALL_DIR}/screenshots
        PERMISSIONS ${QVX_FILE_MODE})

install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/org.tessaly.Quorvex.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications PERMISSIONS ${QVX_FILE_MODE})
install(FILES ${CMAKE_BINARY_DIR}/org.tessaly.Quorvex.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo PERMISSIONS ${QVX_FILE_MODE})
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/quorvex-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME org.tessaly.Quorvex.xml
        PERMISSIONS ${QVX_FILE_MODE})
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/org.tessaly.Quorvex.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps PERMISSIONS ${QVX_FILE_MODE})
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/application-x-quorvex-project.svg
              ${PROJECT_SOURCE_DIR}/data/desktop/application-x-quorvex-model.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes PERMISSIONS ${QVX_FILE_MODE})
install(FILES ${CMAKE_BINARY_DIR}/man/quorvex.1 ${CMAKE_BINARY_DIR}/man/quorvex-cli.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 PERMISSIONS ${QVX_FILE_MODE})

# make deb: a Debian package of the same tree, its dependencies found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvex)
set(CPACK_PACKAGE_VENDOR "Tessaly Software")
set(CPACK_PACKAGE_CONTACT "Tessaly Software <quorvex@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "training program for designing small Ethernet LANs")
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvex is the program of a networking laboratory work: a student does the logical and the physical design of a small Ethernet LAN (computers, hubs and switches joined by six kinds of cable from a component catalogue, with port, cable-length and round-trip-delay checks) and prints the report. quorvex-cli gives the same verdicts without a window and grades a folder of projects.")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its platform and image plugins at run time: dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6, qt6-translations-l10n, fonts-dejavu-core")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
set(CPACK_STRIP_FILES ON)
include(CPack)
