# The Windows installer (.msi) beside the zip: `cmake --build build-windows
# --target msi` stages, stripped, what `cmake --install` installs and makes
# QX2QX1_map_converter-<version>-windows-x64.msi of it with Debian's wixl
# and msitools.
find_program(QX_WIXL wixl)
find_program(QX_MSIBUILD msibuild)
find_program(QX_MSIINFO msiinfo)
set(QX_MSI_STAGING ${CMAKE_BINARY_DIR}/msi-staging)
get_target_property(icon_dir qx_program_icon QX_ICON_DIR)
set(QX_MSI_ICON ${icon_dir}/program_icon.ico)
set(QX_MAKE_MSI ${CMAKE_BINARY_DIR}/make_msi.cmake)
configure_file(${CMAKE_CURRENT_LIST_DIR}/make_msi.cmake.in ${QX_MAKE_MSI} @ONLY)
add_custom_target(msi
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${QX_MSI_STAGING}
  COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${QX_MSI_STAGING} --strip
  COMMAND ${CMAKE_COMMAND} -P ${QX_MAKE_MSI}
  COMMENT "Making QX2QX1_map_converter-${PROJECT_VERSION}-windows-x64.msi"
  VERBATIM)
add_dependencies(msi QX2QX1_map_converter qx2qx1 qx_program_icon)
