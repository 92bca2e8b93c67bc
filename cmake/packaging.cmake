# A Debian package of everything `cmake --install` puts in place: the two
# programs, the desktop entry, the icons, the metainfo, the man page and the
# shell completion. Its dependencies are worked out from the programs'
# libraries by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME qx2qx1-map-converter)
set(CPACK_PACKAGE_VENDOR "Vorlin")
set(CPACK_PACKAGE_CONTACT "Vorlin <vorlin@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "converts QX2 editor maps into QX1 maps")
set(CPACK_PACKAGE_DESCRIPTION
    "QX2 to QX1 map converter turns map files edited with the QX2 map editor into the map format of QX1. It comes as a window program, QX2QX1_map_converter, and a command line program, qx2qx1.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's Tahoma and MS Sans Serif; without them it uses close faces.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-wine)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QX_AUTHOR_URL})
set(CPACK_STRIP_FILES ON)
include(CPack)
